# Helpers shared by the folders' CMake lists.

# The game's folders from the bottom up. Each one may include and link the folders before it in
# this list, and none after it; the engine sits below all of them and app/ above. A lower folder
# that has to reach a higher one declares a small interface that the higher one implements
# (game/frame/Provider.h). tests/layers checks the includes against this order.
set(BLOBWAY_GAME_LAYERS frame persistence services player elements track run meta tools)

# blobway_include_root(TARGET SCOPE PATH...): TARGET's include path is a folder of the build tree
# that holds only PATH... of the source tree (as symbolic links, each at its own place), so that
# an include of anything else from TARGET's sources does not compile. With PUBLIC (or
# INTERFACE) the targets that link TARGET see these paths too; their own roots add theirs.
function(blobway_include_root target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(path ${ARGN})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# blobway_library(NAME DIR [DEPS ...]): a static library of every .cpp under game/DIR whose
# include path shows game/DIR and, through DEPS, what DEPS show.
function(blobway_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/game/${dir}/*.cpp")
  add_library(${name} STATIC ${sources})
  blobway_include_root(${name} PUBLIC game/${dir})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
