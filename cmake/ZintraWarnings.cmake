# Warnings for every target of ours; -Werror in CI and in scripts/test.
add_library(zintra_warnings INTERFACE)
target_compile_options(zintra_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(ZINTRA_WERROR)
  target_compile_options(zintra_warnings INTERFACE -Werror)
  # GCC 12's libstdc++ raises -Wrestrict and -Wstringop-overflow inside std::string and
  # std::vector at -O3 on code that is correct (GCC bugs 105329 and 105651). They stay visible as
  # warnings but do not stop an optimised build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(zintra_warnings INTERFACE -Wno-error=restrict -Wno-error=stringop-overflow)
  endif()
endif()

# Round code must compute the same single-precision results on phones and servers: no fused
# multiply-add contraction, whatever the compiler would like to do.
add_library(zintra_determinism INTERFACE)
target_compile_options(zintra_determinism INTERFACE -ffp-contract=off)
