# The Debian package, built by CPack from the install rules: make deb.
set(CPACK_PACKAGE_NAME teselas)
set(CPACK_PACKAGE_VENDOR "Equipo Teselas")
set(CPACK_PACKAGE_CONTACT "Equipo Teselas <teselas@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/teselas/teselas")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "oculta un mensaje corto en una imagen BMP en blanco y negro")
set(CPACK_PACKAGE_DESCRIPTION
    "Teselas oculta un mensaje de texto corto dentro de una imagen BMP de 1 bit por\n"
    "pixel y lo vuelve a leer: cada mosaico de 8 x 8 pixels pasa a ser de un solo\n"
    "color con un único pixel del otro color, cuyo lugar es un carácter del mensaje.\n"
    "Incluye la ventana (Qt 6, en español) y la orden teselas-cli para scripts.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # teselas_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Spanish texts for the standard dialogs, the image readers for TIFF, WebP and
# more (loaded as plugins) and the shell's completion loader are not linked
# libraries, so dpkg-shlibdeps cannot find them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-image-formats-plugins, bash-completion")

include(CPack)
