# Build speed: compiler cache, linker, split debug info, unity batches, the sanitizer build. Included by the
# top CMakeLists.txt before any target is made, so every library and test executable gets it.
# Figures and how they were measured: bench/README.md, section "Build".

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Depend mode: a miss takes the headers from the compiler's dependency file instead of running the
  # preprocessor once more before compiling (about 4 % of a cold build).
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_DEPEND=1 ${CCACHE_PROGRAM})
endif()

# Linker: mold, else lld, else the system's. The many test executables make linking a large share.
option(VELTO_FAST_LINKER "Link with mold or lld where installed" ON)
if(VELTO_FAST_LINKER)
  find_program(VELTO_MOLD mold)
  find_program(VELTO_LLD ld.lld)
  if(VELTO_MOLD)
    add_link_options(-fuse-ld=mold)
    message(STATUS "Linking with mold")
  elseif(VELTO_LLD)
    add_link_options(-fuse-ld=lld)
    message(STATUS "Linking with lld")
  endif()
endif()

# Debug information stays in .dwo files beside the objects: the linker no longer copies it.
option(VELTO_SPLIT_DWARF "Split debug information (RelWithDebInfo)" ON)
if(VELTO_SPLIT_DWARF AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  add_compile_options(-gsplit-dwarf)
endif()

# Minimal debug information (file, line and function: what a backtrace or a sanitizer report needs,
# no local variables) for every target: full debug information of optimised code costs about 40 % of
# a library's compile time. Configure with -DVELTO_MIN_DEBUG_INFO=OFF to inspect variables.
option(VELTO_MIN_DEBUG_INFO "Line tables only as debug information" ON)
if(VELTO_MIN_DEBUG_INFO)
  add_compile_options(-g1)
endif()

# Test code (the test executables and the test driver) is compiled without optimisation; the libraries
# it tests keep the build type's. Optimising the GoogleTest-heavy batches doubles their compile time.
option(VELTO_OPTIMISE_TESTS "Optimise test code as the build type says" OFF)
if(VELTO_OPTIMISE_TESTS)
  set(VELTO_TEST_CODE_OPT "")
else()
  set(VELTO_TEST_CODE_OPT -O0)
endif()

option(VELTO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VELTO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Unity builds: the sources of a target are compiled in batches, so the standard library, GoogleTest
# and their debug information are compiled once per batch instead of once per file. Names in
# anonymous namespaces and static functions must therefore differ between the files of one target
# (share or rename a clashing name). Applies to every target made below.
option(VELTO_UNITY "Compile the sources of each target in batches" ON)
set(VELTO_UNITY_BATCH 16 CACHE STRING "Source files per batch of a unity build")
set(CMAKE_UNITY_BUILD ${VELTO_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VELTO_UNITY_BATCH})
if(VELTO_UNITY)
  # A batch includes its files like headers, so GCC warns about every test fixture in an anonymous
  # namespace; each file on its own is fine.
  add_compile_options(-Wno-subobject-linkage)
endif()
