# The layers, written down: one row per library, the lowest first, each naming its folder and the
# libraries it may use. A row may use only rows written before it, so the table holds no cycle; a
# library may use what its uses may use, too. The layering test (check_layers.cmake) fails on any
# include of a project header, and any link of a library, that its row does not allow, on a
# library missing here, and on SDL outside engine/.
#
#   zintra_layer(TARGET FOLDER folder [FILES stem...] USES target...)
#
# A file belongs to the row of the nearest folder that holds it (sub-folders such as
# engine/video/sdl or src/round/board are part of their folder's library). Three folders build two libraries;
# there the second row lists its files by stem (FILES), and every other file of the folder is the
# first row's. app/ programs may use anything; tests/, bench/ and fuzz/ are outside the table.

# --- engine/: the platform the system runs on; only here is SDL named -----------------------
zintra_layer(engine_base   FOLDER engine/base)   # vectors, colours, the screen's size
zintra_layer(engine_input  FOLDER engine/input   USES engine_base)
zintra_layer(engine_core   FOLDER engine/core    USES engine_base engine_input)
zintra_layer(engine_assets FOLDER engine/assets  USES engine_core)   # asset types as plain data
# Decoding files into assets needs SDL_image: apart, so that the round's rules hold sprites
# without it.
zintra_layer(engine_asset_decode FOLDER engine/assets FILES decode decode_picture decode_surface asset_source USES engine_assets)
# PNG encoding through libpng alone, so that the tools and servers that write pictures draw nothing.
zintra_layer(engine_png     FOLDER engine/png     USES engine_assets)
zintra_layer(engine_prefs   FOLDER engine/prefs   USES engine_core)
zintra_layer(engine_physics FOLDER engine/physics USES engine_core)
zintra_layer(engine_web     FOLDER engine/web     USES engine_core)
zintra_layer(engine_host    FOLDER engine/host    USES engine_core)
zintra_layer(engine_ui      FOLDER engine/ui      USES engine_core engine_assets)
zintra_layer(engine_layout  FOLDER engine/layout  USES engine_ui engine_asset_decode)
zintra_layer(engine_video   FOLDER engine/video   USES engine_ui engine_asset_decode)
zintra_layer(engine_audio   FOLDER engine/audio   USES engine_assets)
zintra_layer(engine_packages FOLDER engine/packages USES engine_asset_decode)

# --- src/: the system -------------------------------------------------------------------------
zintra_layer(zintra_common   FOLDER src/common   USES engine_core)
zintra_layer(zintra_lua      FOLDER src/scripting/lua USES zintra_common)
zintra_layer(zintra_net      FOLDER src/net      USES zintra_common engine_web engine_prefs)
# The platform facade, its bridges and the distribution channels (channel/).
zintra_layer(zintra_platform FOLDER src/platform USES zintra_net engine_host engine_asset_decode)
zintra_layer(zintra_utils    FOLDER src/utils    USES zintra_common engine_host engine_web engine_ui)
# The package manager uses zintra_utils for GameUtility's safe file operations only (the writes
# that go through a temporary file and a rename); GameUtility is one class, and its device half
# stands on the host and the UI.
zintra_layer(zintra_packages FOLDER src/packages USES zintra_utils engine_packages engine_web)
zintra_layer(zintra_services FOLDER src/services USES zintra_platform)
zintra_layer(zintra_audio    FOLDER src/audio    USES zintra_packages engine_audio engine_prefs)
# The round is one library: the board, the shooter and the round's scene lean on each other
# through RoundContext; the cycle between its sub-folders stays inside it.
zintra_layer(zintra_round     FOLDER src/round     USES zintra_common engine_prefs engine_physics engine_layout)
zintra_layer(zintra_round_art FOLDER src/round/art USES zintra_round engine_png)
zintra_layer(zintra_replay   FOLDER src/replay   USES zintra_round)
zintra_layer(zintra_bot      FOLDER src/bot      USES zintra_replay)
zintra_layer(zintra_viewer   FOLDER src/viewer   USES zintra_replay engine_video)
zintra_layer(zintra_images   FOLDER src/images   USES zintra_net engine_ui engine_asset_decode engine_png)
# The widgets register themselves as layout components, so layouts can place them.
zintra_layer(zintra_widgets  FOLDER src/widgets  USES zintra_platform engine_ui engine_video engine_layout engine_png)
zintra_layer(zintra_update   FOLDER src/update   USES zintra_utils zintra_packages zintra_platform)
zintra_layer(zintra_scripting FOLDER src/scripting USES zintra_lua zintra_packages zintra_services)
# src/launch: the launch's views and start-up wiring, then the launch sequence above the
# updater and the script host.
zintra_layer(zintra_launch      FOLDER src/launch USES zintra_utils zintra_audio zintra_platform zintra_round)
zintra_layer(zintra_game_launch FOLDER src/launch FILES game_launch launch_scene notice_tip_prompts
             USES zintra_launch zintra_update zintra_scripting zintra_services engine_prefs)
# src/scripting/bindings: the scripts' native utilities (cforlua_utils*), then the bindings.
zintra_layer(zintra_script_utils FOLDER src/scripting/bindings
             FILES cforlua_utils cforlua_utils_device cforlua_utils_params cforlua_utils_reports cforlua_utils_text
             USES zintra_lua zintra_utils zintra_services zintra_launch)
zintra_layer(zintra_scripting_binding_objects FOLDER src/scripting/bindings
             USES zintra_scripting zintra_script_utils zintra_game_launch zintra_round_art zintra_viewer zintra_widgets)
# The content build (tools/pack) stands below the client: a development client builds the content
# folder it runs from with it (--content-dir).
zintra_layer(zintra_pack_build FOLDER tools/pack USES zintra_packages zintra_round_art)
zintra_layer(zintra_client FOLDER src/client
             USES zintra_game_launch zintra_round_art zintra_bot zintra_images zintra_viewer zintra_widgets
                  zintra_pack_build)

# --- server/ and tools/: the stand-in servers and the tools, as libraries ---------------------
zintra_layer(zintra_devserver  FOLDER server/devserver USES zintra_net zintra_replay engine_png)
zintra_layer(zintra_sim        FOLDER tools/sim  USES zintra_bot)
