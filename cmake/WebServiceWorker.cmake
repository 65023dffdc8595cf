# cmake -P: writes the service worker OUT from TEMPLATE with the build's id (a hash of FILES, the build's
# files, relative to DIR) and the list of files to cache.
set(ids "")
set(names "\"./\"")
foreach(file IN LISTS FILES)
  file(SHA256 ${DIR}/${file} hash)
  string(APPEND ids ${hash})
  string(APPEND names ", \"${file}\"")
endforeach()
string(SHA256 KAVO_BUILD_ID "${ids}")
string(SUBSTRING ${KAVO_BUILD_ID} 0 16 KAVO_BUILD_ID)
set(KAVO_BUILD_FILES ${names})
configure_file(${TEMPLATE} ${OUT} @ONLY)
