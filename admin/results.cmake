# Marking and results, archives and practice.
list(APPEND ADMIN_WINDOWS
    practisemanage
    resultmanage
    resultlog
    resulttotal
    resulthistory
    resultsum
    papermarkingview
    questionpanel
    carryrangedlg
)
list(APPEND ADMIN_CLASSES
    marktally
    answeredpaper
    resultsql
    archivecarry
    practicesql
)
list(APPEND ADMIN_QRC ${PROJECT_SOURCE_DIR}/resources/admin-results.qrc)
