# Install.cmake: what `cmake --install` puts where: the programs, the private game library they
# find through a relative run path, the resource folder they find beside themselves, the desktop
# entry, the icon in the hicolor sizes and the AppStream metadata.
include(GNUInstallDirs)

set(TAMSK_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tamsk)
file(RELATIVE_PATH TAMSK_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${TAMSK_PRIVATE_LIBDIR})

install(TARGETS tamsk LIBRARY DESTINATION ${TAMSK_PRIVATE_LIBDIR} NAMELINK_SKIP)
foreach(program IN ITEMS tamsk-play tamsk-run)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${TAMSK_BIN_TO_LIB}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The resource folder is built by the content tool; a trailing slash installs its contents (the
# window takes its icon from there too).
install(DIRECTORY ${CMAKE_BINARY_DIR}/res/ DESTINATION ${TAMSK_RES_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/hosts/desktop/tamsk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/hosts/desktop/tamsk.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 16 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_BINARY_DIR}/res/icons/tamsk-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tamsk.png)
endforeach()
