# Writes the C++ source that holds the browser view's page: the HTML and
# its scripts as byte arrays (compilers limit string literals), so that
# maze-world carries them and the page's files stay files of their own.
#
# And the page's maze maker, a WebAssembly module, when the build made one.
#
# cmake -DOUTPUT=view_assets.cpp -DHTML=view.html -DSCRIPTS="a.js;b.js" [-DMAKER=maker.wasm] -P embed_view.cmake
function(bytes_of variable files)
  set(all "")
  foreach(file ${files})
    file(READ ${file} hex HEX)
    string(APPEND all "${hex}")
  endforeach()
  string(LENGTH "${all}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," array "${all}")
  # A line break every so often, for the compiler's sake.
  string(REGEX REPLACE "(('[^']*',){32})" "\\1\n" array "${array}")
  set(${variable} "${array}" PARENT_SCOPE)
  set(${variable}_SIZE ${size} PARENT_SCOPE)
endfunction()

bytes_of(html "${HTML}")
bytes_of(script "${SCRIPTS}")
if(MAKER)
  bytes_of(maker "${MAKER}")
else()
  set(maker "'\\0'")
  set(maker_SIZE 0)
endif()
file(WRITE ${OUTPUT}.new
"// Made by cmake/embed_view.cmake from src/world/pictures/view: do not edit.
#include <cstddef>
extern const char VIEW_HTML[] = {\n${html}};
extern const std::size_t VIEW_HTML_SIZE = ${html_SIZE};
extern const char VIEW_SCRIPT[] = {\n${script}};
extern const std::size_t VIEW_SCRIPT_SIZE = ${script_SIZE};
extern const char VIEW_MAKER[] = {\n${maker}};
extern const std::size_t VIEW_MAKER_SIZE = ${maker_SIZE};
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
