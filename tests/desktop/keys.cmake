# Hot keys and pasting against a real X server: xdotool types, keys_helper
# plays another program that holds a key, wish and xterm receive pastes.
add_executable(keys_helper ${CMAKE_CURRENT_LIST_DIR}/keys_helper.cpp)
target_link_libraries(keys_helper PRIVATE Qt6::Gui tessaline_platform_desktop tessaline_warnings)
foreach(keys_test keys-services keys-quit keys-taken keys-paste-wish keys-paste-dvorak keys-paste-xterm
        keys-paste-urxvt)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${keys_test}.sh)
        tessaline_desktop_test(desktop_${keys_test} ${keys_test}.sh)
        set_property(TEST desktop_${keys_test} APPEND PROPERTY
            ENVIRONMENT "KEYS_HELPER=$<TARGET_FILE:keys_helper>")
    endif()
endforeach()
