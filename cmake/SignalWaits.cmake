# Fails when a source under SOURCE_ROOT waits for a signal with
# qCoro(object, &Class::signal): its queued connection resumes the waiting
# coroutine at every emission made while it waited, even after the coroutine
# went on or ended. base::nextSignal resumes it once.
file(GLOB_RECURSE sources ${SOURCE_ROOT}/*.cpp ${SOURCE_ROOT}/*.h)
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "qCoro\\([^()]*(\\([^()]*\\))?[^()]*, *&")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH name ${SOURCE_ROOT} ${source})
        string(STRIP "${line}" line)
        string(APPEND found "\n  ${name}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Signals awaited with qCoro (await base::nextSignal instead):${found}")
endif()
