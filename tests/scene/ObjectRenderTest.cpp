#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"

using dslib::Object;
using namespace scene_test;

TEST(ObjectRender, ListsHoldDescendantsBeforeTheirParentsAndSkipEmptyContainers) {
    Object root;
    Probe a("a"), a1("a1"), b("b");
    a.setPriority(1); // a in front of b
    root.add(&a);
    root.add(&b);
    a.add(&a1);
    std::vector<Object*> list;
    root.renderTree(0, list);
    EXPECT_EQ(list, (std::vector<Object*>{&a1, &a, &b}));

    // A base render sets not-queued: an object that draws nothing is queued once, then no more.
    a.render();
    list.clear();
    root.renderTree(0, list);
    EXPECT_EQ(list, (std::vector<Object*>{&a1, &b}));

    // Invisible subtrees and other render types are left out.
    b.setVisible(false);
    a1.setRenderType(1);
    list.clear();
    root.renderTree(0, list);
    EXPECT_TRUE(list.empty());
    root.renderTree(1, list);
    EXPECT_TRUE(list.empty()); // a1's parent is of type 0 and is not walked for type 1
}

TEST(ObjectRender, CameraIndicesChooseTheListByArrangement) {
    dslib::Screens screens;
    dslib::Camera3D first;
    dslib::Camera3D second;
    dslib::Screen top;
    screens.m_cameras = {&first, &second};
    screens.m_topScreen = &top;
    dslib::Screens* previous = theDSLib.m_pScreens;
    theDSLib.m_pScreens = &screens;

    Object root;
    Object onSecond;
    Object beyond;
    Object child;
    onSecond.setCameraIndices(1, 0);
    beyond.setCameraIndices(7, -1);
    onSecond.add(&child);
    root.add(&onSecond);
    root.add(&beyond);
    std::vector<Object*> list;
    root.renderTree(0, list);
    EXPECT_EQ(second.getRenderList(), (std::vector<Object*>{&child, &onSecond}));
    EXPECT_EQ(first.getRenderList(), (std::vector<Object*>{&beyond})); // beyond the list: the first camera
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(onSecond.getCameraIndex(), 1);

    top.m_mainScreen = false; // swapped arrangement
    first.getRenderList().clear();
    second.getRenderList().clear();
    root.renderTree(0, list);
    EXPECT_EQ(first.getRenderList(), (std::vector<Object*>{&child, &onSecond}));
    EXPECT_EQ(list, (std::vector<Object*>{&beyond}));
    EXPECT_EQ(onSecond.getCameraIndex(), 0);

    theDSLib.m_pScreens = previous;
}
