# Writes a C++ source that holds each rendered image and each SVG source as a byte array, and
# the table of them.
# cmake -DMANIFEST=images.txt -DOUTPUT=built_in_images_data.cpp -P pack_images.cmake
# Each manifest line: set|name|size|file|source.
file(STRINGS ${MANIFEST} lines)

set(arrays "")
set(rows "")
set(index 0)
set(sources "")

# Appends the bytes of file to arrays as the array variable.
function(append_array variable file)
  file(READ ${file} hex HEX)
  if(hex STREQUAL "")
    message(FATAL_ERROR "${file} is empty")
  endif()
  # 16 bytes a line.
  string(REPEAT "[0-9a-f]" 32 line_of_hex)
  string(REGEX REPLACE "(${line_of_hex})" "\\1\n    " hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(file_name ${file} NAME)
  set(arrays "${arrays}// ${file_name}\nconst unsigned char ${variable}[] = {\n    ${bytes}};\n"
    PARENT_SCOPE)
endfunction()

foreach(line IN LISTS lines)
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 set)
  list(GET fields 1 name)
  list(GET fields 2 size)
  list(GET fields 3 file)
  list(GET fields 4 source)
  append_array(kImage${index} ${file})
  # Each source once, however many sizes are rendered from it.
  list(FIND sources ${source} source_index)
  if(source_index EQUAL -1)
    list(LENGTH sources source_index)
    list(APPEND sources ${source})
    append_array(kSource${source_index} ${source})
  endif()
  string(APPEND rows "    {\"${set}\", \"${name}\", ${size}, kImage${index}, sizeof(kImage${index}), "
    "kSource${source_index}, sizeof(kSource${source_index})},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT} "// Made by pack_images.cmake from the rendered images at build time.
#include \"built_in_images.h\"

namespace {

${arrays}
const BuiltInImage kImages[] = {
${rows}};

}  // namespace

BuiltInImageRange BuiltInImages() {
  return {kImages, kImages + sizeof(kImages) / sizeof(kImages[0])};
}
")
