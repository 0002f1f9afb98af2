# Each layer of the program is a library whose headers are offered to others only through a
# folder of its own in the build tree, holding links to that layer's headers. A target sees the
# headers of the layers it links and of no other, so an include that reaches up or sideways
# fails to compile. The include test (tests/layers) checks the same order file by file.

# lodrin_headers(TARGET DIR [HEADER...]): DIR is a folder of the source tree ("core",
# "platform/gps"); without HEADERs every .h in it is offered (not those of its subfolders).
function(lodrin_headers target dir)
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  if(ARGN)
    set(headers)
    foreach(name IN LISTS ARGN)
      list(APPEND headers ${CMAKE_SOURCE_DIR}/${dir}/${name})
    endforeach()
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  endif()
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage}/${dir})
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${stage}/${dir}/${name} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${stage})
  else()
    target_include_directories(${target} PUBLIC ${stage})
  endif()
endfunction()
