# Every target of the project compiles with the same warnings; CI and the
# README's commands build with warnings as errors.
add_library(morvelo_warnings INTERFACE)
target_compile_options(morvelo_warnings INTERFACE -Wall -Wextra -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(morvelo_warnings INTERFACE -Wshadow=local)
else()
  target_compile_options(morvelo_warnings INTERFACE -Wshadow)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports -Wrestrict inside libstdc++'s own string code at -O3 for
  # plain `"literal" + std::string` (GCC bug 105329); the warning is only noise
  # there, and it cannot be silenced at the call sites.
  target_compile_options(morvelo_warnings INTERFACE -Wno-restrict)
endif()
if(MORVELO_WERROR)
  target_compile_options(morvelo_warnings INTERFACE -Werror)
endif()
if(MORVELO_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # The sanitizers' instrumentation makes GCC's flow analysis report
    # uninitialised values that are not (GCC documents these false positives).
    target_compile_options(morvelo_warnings INTERFACE -Wno-maybe-uninitialized)
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
