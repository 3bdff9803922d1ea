# Paper templates, exams, enrolment and examinees.
list(APPEND ADMIN_WINDOWS
    tfmperson
    papermode
    examarrange
)
