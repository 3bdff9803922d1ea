list(APPEND KERNEL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/datapump_paper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kitset_paper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paperdoc.h
    ${CMAKE_CURRENT_LIST_DIR}/paperdoc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/papercomposer.h
    ${CMAKE_CURRENT_LIST_DIR}/papercomposer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/attemptstamp.h
    ${CMAKE_CURRENT_LIST_DIR}/attemptstamp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/papermarker.h
    ${CMAKE_CURRENT_LIST_DIR}/papermarker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultrecorder.h
    ${CMAKE_CURRENT_LIST_DIR}/resultrecorder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paperrender.h
    ${CMAKE_CURRENT_LIST_DIR}/paperrender.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paperengin.h
    ${CMAKE_CURRENT_LIST_DIR}/paperengin.cpp
)
