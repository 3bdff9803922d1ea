# Question banks: the bank tree page and what it opens.
list(APPEND ADMIN_WINDOWS
    tfmstore
    tfmsubject
    subjecteditor
    subjectattach
    storebatcreatedlg
    subjectcopydlg
)
list(APPEND ADMIN_CLASSES
    bankcatalog
    questionimport
    questionstore
)
list(APPEND ADMIN_QRC ${PROJECT_SOURCE_DIR}/resources/admin-banks.qrc)
