# zintra_development_flags(OUT SOURCE): the names of the development flags ("--content-dir" ...) as
# SOURCE/app/zintra/development_flags.h lists them, for the checks that a client without the
# development tools knows none of them.
function(zintra_development_flags out source)
  file(READ "${source}/app/zintra/development_flags.h" header)
  string(REGEX MATCHALL "\\{\"--[a-z-]+\"" flags "${header}")
  list(TRANSFORM flags REPLACE "^\\{\"(.*)\"$" "\\1")
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()
