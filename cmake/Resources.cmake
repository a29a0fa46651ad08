# Resources attached to an executable: a resource script (resources.def) and
# the icons it names are compiled by tools/rescompile into a resource image
# and into a generated source that places that image in the read-only ELF
# section ".zephly_rsrc" of the linked executable. The section lies inside a
# loaded segment, so GNU strip and llvm-strip (and so `cmake --install` with
# install/strip) keep it; BResources reads it back from the file.
# docs/resources.md has the details.

# zephly_attach_resources(<target> <directory holding resources.def, or a script>)
function(zephly_attach_resources target source)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(IS_DIRECTORY ${source})
    set(script ${source}/resources.def)
  else()
    set(script ${source})
  endif()
  get_filename_component(script_dir ${script} DIRECTORY)
  file(GLOB inputs CONFIGURE_DEPENDS ${script_dir}/*)

  set(image ${CMAKE_CURRENT_BINARY_DIR}/${target}.rsrc)
  set(section_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(OUTPUT ${image} ${section_source}
    COMMAND rescompile ${script} ${image} ${section_source}
    DEPENDS rescompile ${inputs}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${section_source})
endfunction()
