# Warnings for every target of ours; -Werror in CI and in scripts/test.
add_library(zintra_warnings INTERFACE)
target_compile_options(zintra_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(ZINTRA_WERROR)
  target_compile_options(zintra_warnings INTERFACE -Werror)
endif()

# Round code must compute the same single-precision results on phones and servers: no fused
# multiply-add contraction, whatever the compiler would like to do.
add_library(zintra_determinism INTERFACE)
target_compile_options(zintra_determinism INTERFACE -ffp-contract=off)
