# join_scripts.cmake -- a script of the site made from the page's sources
# (cmake -P, at build time): their texts one after the other, without the
# lines that are comments alone, which are for the sources' readers and
# would cost a first visit some 4 KB gzip. The sources keep them.
# -DOUTPUT=site/page.js -DINPUTS="a.js;b.js;..." -DINPUTS_NAMES="a.js, b.js"
set(joined "// Made by the build from ${INPUTS_NAMES}, without their comments.")
foreach(input ${INPUTS})
  file(READ ${input} text)
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "\n${text}")
  string(APPEND joined "${text}")
endforeach()
file(WRITE ${OUTPUT} "${joined}\n")
