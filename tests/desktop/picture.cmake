# Pictures copied the way screenshot tools copy them (QClipboard::setImage,
# played by image_owner): one encoding stored, the common ones offered back.
add_executable(image_owner ${CMAKE_CURRENT_LIST_DIR}/image_owner.cpp)
target_link_libraries(image_owner PRIVATE Qt6::Gui tessaline_warnings)
foreach(picture_test picture-paste-back)
    tessaline_desktop_test(desktop_${picture_test} ${picture_test}.sh)
    set_property(TEST desktop_${picture_test} APPEND PROPERTY
        ENVIRONMENT "IMAGE_OWNER=$<TARGET_FILE:image_owner>")
endforeach()
# Quitting at busy moments ends cleanly (a few rounds; tests/stress/quit.sh
# runs 200).
tessaline_desktop_test(desktop_quit-while-busy quit-while-busy.sh)
set_property(TEST desktop_quit-while-busy APPEND PROPERTY
    ENVIRONMENT "OFFER=$<TARGET_FILE:tst_x11clipboard>;KEYS_HELPER=$<TARGET_FILE:keys_helper>")
