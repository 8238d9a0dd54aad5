# `cmake --install` lays an installed copy under the prefix: the programs with what they read
# beside them in lib/halverin, a link to the program in bin, and the installer's mark, which
# tells the program it is installed (a copy run from its build folder has none).
set(HALVERIN_INSTALL_FOLDER "lib/halverin")

install(TARGETS HALVERIN QuorlinPluginProbe RUNTIME DESTINATION "${HALVERIN_INSTALL_FOLDER}")
install(TARGETS TolvenAsio LIBRARY DESTINATION "${HALVERIN_INSTALL_FOLDER}")
install(DIRECTORY "${CMAKE_BINARY_DIR}/bin/Resources" DESTINATION "${HALVERIN_INSTALL_FOLDER}")
install(FILES "${CMAKE_BINARY_DIR}/bin/Geist-OFL.txt" DESTINATION "${HALVERIN_INSTALL_FOLDER}")

# The mark last, so a copy cut short by a failed install isn't taken for an installed one.
install(CODE "
  set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HALVERIN_INSTALL_FOLDER}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK \"../${HALVERIN_INSTALL_FOLDER}/HALVERIN\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/HALVERIN\" SYMBOLIC)
  file(WRITE \"\${folder}/HALVERIN.installed\" \"HALVERIN ${PROJECT_VERSION}, installed by cmake --install\\n\")
")
