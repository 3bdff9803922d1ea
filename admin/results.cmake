# Marking and results, archives and practice.
list(APPEND ADMIN_WINDOWS
    practisemanage
    resultmanage
    resultlog
    resulttotal
    resulthistory
)
