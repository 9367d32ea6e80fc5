# The status item's menu.
if(TARGET tessaline_shell)
    tessaline_unit_test(tst_statusmenu
        SOURCES unit/tst_statusmenu.cpp unit/StoreFixture.h
        LIBS tessaline_shell tessaline_store tessaline_platform_memory Qt6::Widgets)
endif()
