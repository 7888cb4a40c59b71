# Our own code builds with -Wall -Wextra; third-party headers come in as SYSTEM includes. The test
# command and CI turn warnings into errors (QUADRATA_WERROR=ON); a user's or packager's build does not,
# so that a newer compiler's new warning never leaves them without a program.
option(QUADRATA_WERROR "Treat warnings in our own code as errors" OFF)

function(quadrata_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QUADRATA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # g++ 12 reports -Wrestrict falsely for std::string operations inlined at -O2/-O3
    # (GCC bug 105329), so it stays a warning there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()
