# sound-list.cmake: writes FOLDER/sounds.json, the names of the sound files in FOLDER, which the page
# fetches ahead of their first play (a static server lists no folders).
# cmake -DFOLDER=<site>/music -P sound-list.cmake
file(GLOB names RELATIVE ${FOLDER} ${FOLDER}/*.mp3 ${FOLDER}/*.ogg ${FOLDER}/*.wav)
list(SORT names)
set(json "")
foreach(name IN LISTS names)
  if(NOT json STREQUAL "")
    string(APPEND json ",\n")
  endif()
  string(APPEND json "  \"${name}\"")
endforeach()
file(WRITE ${FOLDER}/sounds.json "[\n${json}\n]\n")
