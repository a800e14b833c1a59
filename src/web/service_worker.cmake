# service_worker.cmake -- writes the site's sw.js from its template (cmake -P,
# at build time, once every other file of the site is made): the list of the
# files it keeps, and a version that is the digest of their contents, so that
# each build with any change is a new worker.
# -DTEMPLATE=sw.js -DOUTPUT=site/sw.js -DSITE_DIR=site -DFILES="a;b;..."
set(digests "")
set(quoted "")
foreach(name ${FILES})
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
list(JOIN quoted ", " SITE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
