# The hardening a distribution builds its packages with: fortified libc
# calls, stack canaries, stack-clash and control-flow protection, read-only
# relocations bound at load time and position-independent executables.
#
# A distribution's own flags (dpkg-buildflags hands them over as CFLAGS,
# CXXFLAGS, CPPFLAGS and LDFLAGS, which CMake reads into CMAKE_<LANG>_FLAGS
# and CMAKE_*_LINKER_FLAGS) are taken as they come: each measure is added
# only where those flags say nothing about it, so a packager's choice, a
# fortify level included, is never overridden. The sanitizer presets turn the
# whole set off (ZEPHLY_HARDENING).
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

check_pie_supported()

set(zephly_given_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
set(zephly_given_link_flags
  "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS} ${CMAKE_MODULE_LINKER_FLAGS}")

# Fortify needs optimisation (glibc warns without it), so an unoptimised
# Debug build goes without it. A compiler that defines it by itself (some
# distributions' do) has chosen the level already.
if(NOT zephly_given_flags MATCHES "_FORTIFY_SOURCE")
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles("
    #include <cstdio>
    #ifdef _FORTIFY_SOURCE
    #error the compiler fortifies already
    #endif
    int main() { return 0; }" ZEPHLY_COMPILER_LEAVES_FORTIFY_UNSET)
  unset(CMAKE_REQUIRED_FLAGS)
  if(ZEPHLY_COMPILER_LEAVES_FORTIFY_UNSET)
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
  endif()
endif()

if(NOT zephly_given_flags MATCHES "-f(no-)?stack-protector")
  add_compile_options(-fstack-protector-strong)
endif()

# Both are newer than the other measures: only where the compiler has them.
if(NOT zephly_given_flags MATCHES "-f(no-)?stack-clash-protection")
  check_cxx_compiler_flag(-fstack-clash-protection ZEPHLY_HAS_STACK_CLASH_PROTECTION)
  if(ZEPHLY_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
endif()
if(NOT zephly_given_flags MATCHES "-fcf-protection")
  check_cxx_compiler_flag(-fcf-protection ZEPHLY_HAS_CF_PROTECTION)
  if(ZEPHLY_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
endif()

if(NOT zephly_given_link_flags MATCHES "relro")
  add_link_options(-Wl,-z,relro)
endif()
if(NOT zephly_given_link_flags MATCHES "-z,now|-znow|-z now")
  add_link_options(-Wl,-z,now)
endif()
