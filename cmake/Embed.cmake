# quadrata_embed(FILE SYMBOL OUTPUT): makes OUTPUT, a C++ source that defines
# `extern const std::string_view quadrata::SYMBOL` holding FILE's bytes exactly.
function(quadrata_embed file symbol output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${output} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    VERBATIM)
endfunction()
