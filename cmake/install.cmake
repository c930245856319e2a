# cmake --install BUILD --prefix PREFIX: the programs that exist into PREFIX/bin, their
# manual pages (docs/man/NAME.1) into PREFIX/share/man/man1, and HELP.HLP into
# PREFIX/share/m68k-toolchain, where ordila -H finds it from the executable's folder.
set(M68K_PROGRAMS voskar ordila basten telmor kv217 simrun)
foreach(program ${M68K_PROGRAMS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(EXISTS ${CMAKE_SOURCE_DIR}/docs/man/${program}.1)
      install(FILES ${CMAKE_SOURCE_DIR}/docs/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    else()
      message(WARNING "${program} has no manual page docs/man/${program}.1")
    endif()
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/examples/HELP.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/${M68K_DATA_FOLDER})
