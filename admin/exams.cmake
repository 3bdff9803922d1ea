# Paper templates, exams, enrolment and examinees.
list(APPEND ADMIN_WINDOWS
    tfmperson
    tfmpersonbatedit
    papermode
    examarrange
    paperview
    modeselectdlg
    examissue
    examaddexamnee
    scancarddlg
)
list(APPEND ADMIN_CLASSES
    templatecatalog
    examroster
    examineegroups
    examineeregister
)
list(APPEND ADMIN_QRC ${PROJECT_SOURCE_DIR}/resources/admin-exams.qrc)
