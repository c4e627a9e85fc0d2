# Every target of the project compiles with the same warnings; CI and the
# README's commands build with warnings as errors.
add_library(morvelo_warnings INTERFACE)
target_compile_options(morvelo_warnings INTERFACE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor)
if(MORVELO_WERROR)
  target_compile_options(morvelo_warnings INTERFACE -Werror)
endif()
if(MORVELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
