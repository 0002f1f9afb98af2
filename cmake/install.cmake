# What an installed copy is (make install, the Debian package): the two programs, the desktop
# entry, the icon in the hicolor sizes, the AppStream metadata, the man pages, the bash
# completion of lodrin-tracks, and the copyright and changelog that a package carries.
include(GNUInstallDirs)

if(LODRIN_WITH_QT)
  install(TARGETS lodrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS lodrin-tracks RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES data/org.example.lodrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/org.example.lodrin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY resources/icon/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES data/lodrin-tracks.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lodrin-tracks)

# Man pages and the changelog go compressed, as Debian wants them and as man reads them; -n
# leaves out the time, so that the same sources give the same files.
set(compressed)
foreach(source docs/lodrin.1 docs/lodrin-tracks.1 data/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/${source} ${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(lodrin_compressed_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/compressed/lodrin.1.gz
              ${CMAKE_BINARY_DIR}/compressed/lodrin-tracks.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The package's name, not the project's: GNUInstallDirs would say doc/Lodrin.
install(FILES data/copyright ${CMAKE_BINARY_DIR}/compressed/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lodrin)
