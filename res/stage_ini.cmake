if(NOT EXISTS ${DST}/Tavori.ini)
  file(COPY ${SRC}/Tavori.ini DESTINATION ${DST})
endif()
