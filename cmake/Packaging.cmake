# What an installation adds beside the programs and libraries: desktop entries and icons
# for the console and the terminal, the systemd unit of the service, this system's
# documents, and the Debian package built from all of it (cpack -G DEB, or the target
# "package").

set(ZEVANO_LINUX_DIR ${CMAKE_SOURCE_DIR}/resources/linux)

install(FILES ${ZEVANO_LINUX_DIR}/zevano-exam-admin.desktop ${ZEVANO_LINUX_DIR}/zevano-exam-terminal.desktop
        DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/res/admin_console.png
        DESTINATION share/icons/hicolor/64x64/apps RENAME zevano-exam-admin.png)
install(FILES ${CMAKE_SOURCE_DIR}/resources/res/zevanoexamclient.png
        DESTINATION share/icons/hicolor/64x64/apps RENAME zevano-exam-terminal.png)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/quickstart-zh.md
        DESTINATION share/doc/zevano-exam)

# The unit names the programs by absolute path, so it is written when the prefix is
# known: at install time, for whatever --prefix was given.
install(CODE "
    set(ZEVANO_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/zevano-exam.service\")
    message(STATUS \"Installing: \${unit}\")
    configure_file(\"${ZEVANO_LINUX_DIR}/zevano-exam.service.in\" \"\${unit}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${unit}\")
")

# The package installs below /usr: programs on the PATH, the private libraries in
# /usr/lib/zevano-exam, entries, icons and the unit where the desktop and systemd look.
# DESTDIR staging keeps CMAKE_INSTALL_PREFIX at /usr while the unit is written.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zevano-exam)
set(CPACK_PACKAGE_VENDOR Zevano)
set(CPACK_PACKAGE_CONTACT "Zevano exam system developers <dev@zevano.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Zevano网络考试系统: computer-based exams on a local network")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "exam-service holds the examination database and file store and
answers TCP port 1103 (systemd unit zevano-exam.service, not enabled on installation);
exam-admin is the exam office's console (考务端); exam-terminal is the examinee's
program (考试终端); exam-dbinit creates a new database.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the SQLite driver and the
# desktop platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${ZEVANO_LINUX_DIR}/postinst ${ZEVANO_LINUX_DIR}/prerm ${ZEVANO_LINUX_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
