# service_worker.cmake -- the site's last step (cmake -P, at build time, once
# every other file of the site is made). First index.html names the build in
# each address it loads (page.css?v=DIGEST, ...: the digest of every other
# file), so that a browser's own caches, its HTTP cache and Firefox's cache
# of style sheets among them, never hand one build's page another build's
# files. Then sw.js from its template: the list of the files it keeps, and a
# version that is the digest of their contents, so that each build with any
# change is a new worker. The worker keeps each file under the address the
# page loads it by, so that it answers each page with its own build's files.
# -DTEMPLATE=sw.js -DOUTPUT=site/sw.js -DSITE_DIR=site -DFILES="a;b;..."
set(asset_digests "")
foreach(name ${FILES})
  if(NOT name STREQUAL "index.html")
    file(SHA256 ${SITE_DIR}/${name} digest)
    string(APPEND asset_digests "${name} ${digest}\n")
  endif()
endforeach()
string(SHA256 assets "${asset_digests}")
string(SUBSTRING ${assets} 0 16 ASSET_VERSION)
file(READ ${SITE_DIR}/index.html page)
set(named "page.css;screen.js;biorhythm.js;page.js;biorhythm.wasm")
list(JOIN named "|" alternatives)
string(REPLACE "." "\\." alternatives "${alternatives}")
string(REGEX REPLACE "(${alternatives})(\\?v=[0-9a-f]+)?([\"'])"
       "\\1?v=${ASSET_VERSION}\\3" stamped "${page}")
if(NOT stamped STREQUAL page)
  file(WRITE ${SITE_DIR}/index.html "${stamped}")
endif()

set(digests "")
set(quoted "")
foreach(name ${FILES})
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(FIND named ${name} stamped_index)
  if(stamped_index GREATER -1)
    list(APPEND quoted "'${name}?v=${ASSET_VERSION}'")
  else()
    list(APPEND quoted "'${name}'")
  endif()
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
list(JOIN quoted ", " SITE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
