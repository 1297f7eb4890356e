# Install rules and the Debian package (CPack). Installed, Teklifo keeps nothing of the user's
# under the prefix: the launcher teklifo-baslat runs the program in ~/Teklifo, and the company file
# goes to ~/.config/teklifo because the program finds share/teklifo beside its bin folder.
#   cmake --install <build> --prefix /usr/local     or     scripts/package (a .deb)
include(GNUInstallDirs)

set(TEKLIFO_APPSTREAM_ID "org.example.teklifo")
set(TEKLIFO_HOMEPAGE "https://teklifo.example.org" CACHE STRING "The program's web site, as the about box shows it")
# AppStream takes screenshots by web address only: this is where docs/screenshot.png is published.
set(TEKLIFO_SCREENSHOT_URL "${TEKLIFO_HOMEPAGE}/docs/screenshot.png" CACHE STRING
    "The web address of docs/screenshot.png for the AppStream metadata")
set(TEKLIFO_RELEASE_DATE "2026-12-13")

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS teklifo teklifo-katalog teklifo-yonetim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${packaging}/teklifo-baslat DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/Btn DESTINATION ${CMAKE_INSTALL_DATADIR}/teklifo)
install(FILES ${packaging}/teklifo.desktop ${packaging}/teklifo-yonetim.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon/teklifo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME teklifo.png)
endforeach()

# The screenshot's size goes into the metadata, read from the picture itself.
file(READ ${PROJECT_SOURCE_DIR}/docs/screenshot.png png_header LIMIT 24 HEX)
string(SUBSTRING "${png_header}" 32 8 width_hex)
string(SUBSTRING "${png_header}" 40 8 height_hex)
math(EXPR TEKLIFO_SCREENSHOT_WIDTH "0x${width_hex}")
math(EXPR TEKLIFO_SCREENSHOT_HEIGHT "0x${height_hex}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/screenshot.png)
configure_file(${packaging}/teklifo.metainfo.xml.in ${generated}/${TEKLIFO_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${TEKLIFO_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog are installed compressed, as Debian wants them; gzip -n keeps no
# name or time, so the same sources make the same package.
set(compressed)
foreach(page teklifo teklifo-baslat teklifo-katalog teklifo-yonetim)
  add_custom_command(OUTPUT ${generated}/${page}.1.gz
                     COMMAND gzip -9 -n -c ${packaging}/${page}.1 > ${generated}/${page}.1.gz
                     DEPENDS ${packaging}/${page}.1 VERBATIM)
  install(FILES ${generated}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND compressed ${generated}/${page}.1.gz)
endforeach()
add_custom_command(OUTPUT ${generated}/changelog.gz
                   COMMAND gzip -9 -n -c ${packaging}/changelog > ${generated}/changelog.gz
                   DEPENDS ${packaging}/changelog VERBATIM)
list(APPEND compressed ${generated}/changelog.gz)
add_custom_target(teklifo-docs ALL DEPENDS ${compressed})

# The licence in Debian's machine-readable form, the changelog and the dealer's guide with its
# pictures.
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/teklifo)
install(FILES ${packaging}/copyright ${generated}/changelog.gz ${PROJECT_SOURCE_DIR}/docs/KULLANIM.md
        DESTINATION ${docdir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/kullanim DESTINATION ${docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teklifo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Teklifo")
set(CPACK_PACKAGE_CONTACT "Teklifo <teklifo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Toplama bilgisayar için fiyat teklifi hazırlar")
# CPack puts the summary above this text: it starts with the second line of the description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Teklifo, siparişe göre bilgisayar toplayan bayiler içindir: on dokuz
kategoride parça modellerinin dolar fiyat listesi, KDV'siz ve KDV'li
toplam, TL/YTL çevirisi ve firma bilgileriyle başlayan A4 teklif çıktısı.
.
teklifo-katalog aracı kataloğu oluşturur, CSV dosyalarıyla alır ve yazar.
Teklifo Yönetim saklanan teklifleri, yedekleri ve kataloğu gösterir.
Kılavuz: /usr/share/doc/teklifo/KULLANIM.md")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TEKLIFO_HOMEPAGE})
# Library dependencies come from dpkg-shlibdeps; the printed page's Arial is Liberation Sans,
# and Qt's Wayland plugin spares a Wayland desktop the detour through XWayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)

if(TEKLIFO_TESTS AND NOT TEKLIFO_SANITIZE)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/package ${PROJECT_BINARY_DIR}/tests/package)
endif()
