list(APPEND KERNEL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../kitset_spreadsheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xlsxpackage.h ${CMAKE_CURRENT_LIST_DIR}/xlsxpackage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xlsxworkbook.h ${CMAKE_CURRENT_LIST_DIR}/xlsxworkbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spreadsheetimport.h ${CMAKE_CURRENT_LIST_DIR}/spreadsheetimport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xlsxtablewriter.h ${CMAKE_CURRENT_LIST_DIR}/xlsxtablewriter.cpp
)
list(APPEND KERNEL_PRIVATE_LIBS PkgConfig::XLSXWRITER PkgConfig::LIBZIP)
