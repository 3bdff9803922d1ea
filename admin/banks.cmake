# Question banks: the bank tree page and what it opens.
list(APPEND ADMIN_WINDOWS
    tfmstore
)
