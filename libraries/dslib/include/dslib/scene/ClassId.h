// The engine's class ids, answered by Object::instanceOf: a class answers its own id, its bases'
// ids and 0. Menus find widgets of a kind by them, the JSON builder recognises buttons, game code
// tells characters and sprites apart.
#pragma once

namespace dslib {

// 9 is not used; ids from 1025 belong to the game.
enum ClassId : unsigned {
    CLASS_OBJECT = 0,
    CLASS_SPRITE_OBJECT = 1,
    CLASS_GAME_OBJECT = 2,
    CLASS_FONT_OBJECT = 3,
    CLASS_OBJECT_3D = 4,
    CLASS_COMPONENT = 5,
    CLASS_PANEL = 6,
    CLASS_BORDER_PANEL = 7,
    CLASS_SCROLL_PANEL = 8,
    CLASS_DIALOG = 10,
    CLASS_COMBOBOX = 11,
    CLASS_ACTIVE_COMBOITEM = 12,
    CLASS_LISTBOX = 13,
    CLASS_LISTITEM = 14,
    CLASS_SELECTABLE_LISTITEM = 15,
    CLASS_SINGLE_LISTITEM = 16,
    CLASS_BUTTON = 17,
    CLASS_MENU_BUTTON = 18,
    CLASS_CHECKBOX = 19,
    CLASS_RADIO_BUTTON = 20,
    CLASS_OLD_LABEL = 21,
    CLASS_LABEL = 22,
    CLASS_SLIDER = 23,
    CLASS_VERTICAL_SLIDER = 24,
    CLASS_HORIZONTAL_SLIDER = 25,
    CLASS_SCROLL_PANEL_VERTICAL_SLIDER = 26,
    CLASS_SCROLL_PANEL_HORIZONTAL_SLIDER = 27,
    CLASS_TAB_CONTROL = 28,
    CLASS_TAB = 29,
    CLASS_PARTICLE_OBJECT = 30,
    CLASS_FIRST_GAME_ID = 1025,
};

}  // namespace dslib
