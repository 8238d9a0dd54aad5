# JUCE's modules compiled once, into one static library that every target links.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
# Debian's JUCE uses the system's codecs and image libraries instead of the copies JUCE carries.
pkg_check_modules(HALVERIN_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg libpng libjpeg zlib)
pkg_check_modules(HALVERIN_ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(HALVERIN_FREETYPE REQUIRED IMPORTED_TARGET freetype2 fontconfig)
pkg_check_modules(HALVERIN_CURL REQUIRED IMPORTED_TARGET libcurl)
# JUCE's users link the system's thread library as one target. (The compiled headers of
# HalverinTargets.cmake hold only for sources built without -pthread: the few that GLib's flags
# bring it to parse JUCE's headers themselves.)
find_package(Threads REQUIRED)

add_library(juce_shared STATIC)
target_link_libraries(juce_shared
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
    juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
    juce::juce_audio_processors juce::juce_cryptography
  PUBLIC
    juce::juce_recommended_config_flags
    juce::juce_recommended_lto_flags
    PkgConfig::HALVERIN_CODECS PkgConfig::HALVERIN_ALSA
    PkgConfig::HALVERIN_FREETYPE PkgConfig::HALVERIN_CURL
    ${CMAKE_DL_LIBS} Threads::Threads rt)

target_compile_definitions(juce_shared
  PUBLIC
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_CURL=1
    JUCE_WEB_BROWSER=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)

# Consumers see the modules' include paths and flags without compiling them again.
target_include_directories(juce_shared SYSTEM INTERFACE
  $<TARGET_PROPERTY:juce_shared,INCLUDE_DIRECTORIES>)
target_compile_definitions(juce_shared INTERFACE
  $<TARGET_PROPERTY:juce_shared,COMPILE_DEFINITIONS>)
set_target_properties(juce_shared PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  VISIBILITY_INLINES_HIDDEN ON
  C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden)
# JUCE's own sources are not ours to warn about.
target_compile_options(juce_shared PRIVATE -w)
# Under the sanitizers JUCE's own sources are checked for memory faults only. Behaviour they leave
# undefined is JUCE's, not ours to change (its copies of empty memory blocks by memcpy of null
# pointers, its GIF decoder's index at -2 into its code table), and the records of every such check
# were a quarter of each test program: about 4 GB of the pass's build folder, near a CI machine's
# free disk. JUCE's templates and inline code in our own sources stay checked.
if(HALVERIN_SANITIZE)
  target_compile_options(juce_shared PRIVATE -fno-sanitize=undefined)
endif()
