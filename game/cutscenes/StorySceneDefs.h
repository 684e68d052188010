// Names the story scenes load: their backgrounds, the host's phone animations and the narrator's
// closing lines of an order.
#pragma once

namespace game {

// Menu sprite name that StoryIntroCS's close-up callback looks up to swap its background.
constexpr char const* BG_OBJECT = "bg";
// Resource set on that background by the close-up.
constexpr char const* CLOSE_UP_BACKGROUND_RESOURCE = "ui/bg/CS_Intro_BG_1b";
// Two variants of the background without a customer, differing only in their 16 or 32 suffix.
constexpr char const* NOCUSTOMER_BACKGROUND_RESOURCE_16 = "ui/bg/CS_Intro_BG_1_16";
constexpr char const* NOCUSTOMER_BACKGROUND_RESOURCE_32 = "ui/bg/CS_Intro_BG_1_32";
// Two sets of the host's phone-talk animations (idle, talk, talk-in and talk-out) whose paths
// differ only in the PhoneTalk or PhoneTalkSolo stem.
constexpr char const* PELLINE_PHONE_IDLE_RESOURCE = "characters/Pelline/Pelline_PhoneTalk_Idle";
constexpr char const* PELLINE_PHONE_TALK_RESOURCE = "characters/Pelline/Pelline_PhoneTalk";
constexpr char const* PELLINE_PHONE_TALKIN_RESOURCE = "characters/Pelline/Pelline_PhoneTalk_Talk_In";
constexpr char const* PELLINE_PHONE_TALKOUT_RESOURCE = "characters/Pelline/Pelline_PhoneTalk_Talk_Out";
constexpr char const* PELLINE_PHONEDOWN_IDLE_RESOURCE = "characters/Pelline/Pelline_PhoneTalkSolo_Idle";
constexpr char const* PELLINE_PHONEDOWN_TALK_RESOURCE = "characters/Pelline/Pelline_PhoneTalkSolo";
constexpr char const* PELLINE_PHONEDOWN_TALKIN_RESOURCE = "characters/Pelline/Pelline_PhoneTalkSolo_Talk_In";
constexpr char const* PELLINE_PHONEDOWN_TALKOUT_RESOURCE = "characters/Pelline/Pelline_PhoneTalkSolo_Talk_Out";
// By customer 0 to 3.
constexpr char const* CUSTOMER_HELP_NA[4] = {"CS_CUST_NA_END3", "CS_CUST_NA_END4", "CS_CUST_NA_END2",
                                             "CS_CUST_NA_END1"};

}  // namespace game
