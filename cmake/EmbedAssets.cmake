# Compiles every text table under assets/ into the binary. A resource is addressed by its
# path below assets/ without the file ending: assets/textFiles/config.txt is "textFiles/config".
function(qv_embed_assets target asset_dir)
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${asset_dir}/textFiles/*.txt ${asset_dir}/art/*.txt)
  set(out ${CMAKE_BINARY_DIR}/generated/EmbeddedAssets.cpp)
  # A list cannot cross the shell intact; pass it with another separator.
  string(REPLACE ";" "|" file_arg "${asset_files}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DASSET_DIR=${asset_dir} -DOUT=${out} "-DFILES=${file_arg}"
            -P ${CMAKE_SOURCE_DIR}/cmake/GenerateAssets.cmake
    DEPENDS ${asset_files} ${CMAKE_SOURCE_DIR}/cmake/GenerateAssets.cmake
    COMMENT "Embedding text resources"
    VERBATIM)
  add_library(${target} STATIC ${out})
  target_link_libraries(${target} PUBLIC quorvane_platform)
endfunction()
