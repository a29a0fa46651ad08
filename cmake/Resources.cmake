# Resources attached to an executable: a resource script (resources.def) and
# the icons it names are compiled by tools/rescompile into a resource image,
# which is added to the linked executable as the ELF section ".zephly_rsrc".
# The section is not loaded at run time and survives strip; BResources reads
# it back from the file. docs/resources.md has the details.

if(NOT CMAKE_OBJCOPY)
  find_program(CMAKE_OBJCOPY NAMES objcopy llvm-objcopy REQUIRED)
endif()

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
  add_custom_command(OUTPUT ${image}
    COMMAND rescompile ${script} ${image}
    DEPENDS rescompile ${inputs}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS ${image})
  add_dependencies(${target} ${target}_resources)
  # A changed image relinks the target, so the new one gets attached.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${image})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --add-section .zephly_rsrc=${image}
            --set-section-flags .zephly_rsrc=noload,readonly $<TARGET_FILE:${target}>
    COMMENT "Attaching the resources of ${target}"
    VERBATIM)
endfunction()
