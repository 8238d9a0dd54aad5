/*
 * Checks how a path or a DAW id is mapped to a project kind, and which word, file name and saving
 * time are shown for a project. The kind and name tests use made-up paths, since those answers
 * come from the path text alone. Existence and modification time need real files, which are made
 * in a temporary home.
 */
#include "readers/ProjectFiles.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (ProjectFiles, KindsOfFiles)
{
    // The extension counts in either case, but it must be the last one. ProjectData has no
    // extension, so it is known by its surroundings: exactly that spelling, under Alternatives and
    // a variant folder, inside a .logicx package.
    const std::pair<const char*, ProjectKind> kinds[] = {
        {"/m/Song.ALS", ProjectKind::LiveSet},
        {"/m/Song.song", ProjectKind::StudioOneSong},
        {"/m/Mix.cpr", ProjectKind::Cubase},
        {"/m/Mix.NPR", ProjectKind::Cubase}, // Nuendo's
        {"/m/Mix.npr.bak", ProjectKind::None},
        {"/m/My Song.LogicX", ProjectKind::LogicPackage},
        {"/m/My Song.logicx/Alternatives/001/ProjectData", ProjectKind::LogicPackage},
        {"/m/My Song.logicx/Other/001/ProjectData", ProjectKind::None},
        {"/m/Alternatives/001/ProjectData", ProjectKind::None},
        {"/m/My Song.logicx/Alternatives/001/projectdata", ProjectKind::None},
        {"/m/Beat.rpp", ProjectKind::Reaper},
        {"/m/Beat.flp", ProjectKind::FlStudio},
        {"/m/.bwproject", ProjectKind::Bitwig},
        {"/m/Song.als.txt", ProjectKind::None},
    };

    for (const auto& [path, kind] : kinds)
        EXPECT_EQ (projectKindOfFile (juce::File (path)), kind) << path;
}

TEST (ProjectFiles, KindsOfDawsAndTheirWords)
{
    // Ids are compared exactly, so "Cubase" is unknown. Live and reaper give None here although
    // their files do have a kind of their own.
    const std::pair<const char*, ProjectKind> daws[] = {
        {"studio-one", ProjectKind::StudioOneSong},
        {"cubase", ProjectKind::Cubase},
        {"logic", ProjectKind::LogicPackage},
        {"fl-studio", ProjectKind::FlStudio},
        {"bitwig", ProjectKind::Bitwig},
        {"live", ProjectKind::None},
        {"reaper", ProjectKind::None},
        {"Cubase", ProjectKind::None},
    };

    for (const auto& [id, kind] : daws)
        EXPECT_EQ (projectKindOfDaw (id), kind) << id;

    EXPECT_EQ (projectWord (ProjectKind::LiveSet), "Live Set");
    EXPECT_EQ (projectWord (ProjectKind::StudioOneSong), "song");

    for (const auto kind : {ProjectKind::None, ProjectKind::Cubase, ProjectKind::LogicPackage, ProjectKind::Reaper,
                            ProjectKind::FlStudio, ProjectKind::Bitwig})
        EXPECT_EQ (projectWord (kind), "project");
}

TEST (ProjectFiles, WhatIsThereAndWhenItWasSaved)
{
    test::TemporaryHome home;
    const auto music = home.home().getChildFile ("Music");
    const auto set = music.getChildFile ("Jam.als");
    const auto package = music.getChildFile ("My Song.logicx");
    const auto folder = music.getChildFile ("Old Songs");
    ASSERT_TRUE (music.createDirectory());
    ASSERT_TRUE (set.replaceWithText ("set"));
    // A Logic package is a folder on disk, so it has to count as an existing project while the
    // plain folder beside it does not.
    ASSERT_TRUE (package.createDirectory());
    ASSERT_TRUE (folder.createDirectory());

    // JUCE counts months from 0, so this is 5 May 2023. A time in whole seconds comes back equal
    // from file systems that keep no finer steps.
    const juce::Time saved (2023, 4, 5, 6, 7);
    ASSERT_TRUE (set.setLastModificationTime (saved));

    EXPECT_TRUE (projectFileExists (set));
    EXPECT_TRUE (projectFileExists (package));
    EXPECT_FALSE (projectFileExists (folder));
    EXPECT_FALSE (projectFileExists (music.getChildFile ("Gone.als")));
    EXPECT_FALSE (projectFileExists (juce::File()));

    EXPECT_EQ (projectModificationTime (set), saved);
    // A default Time stands for "no project here", for a missing file as well as for a plain
    // folder.
    EXPECT_EQ (projectModificationTime (music.getChildFile ("Gone.als")), juce::Time());
    EXPECT_EQ (projectModificationTime (folder), juce::Time());
}

TEST (ProjectFiles, ShownNames)
{
    // The inner data file is shown under its package's name; without a .logicx folder above it, as
    // in the last line, the file's own name stays.
    EXPECT_EQ (projectFileName (juce::File ("/m/My Song.logicx/Alternatives/000/ProjectData")), "My Song.logicx");
    EXPECT_EQ (projectFileName (juce::File ("/m/My Song.logicx")), "My Song.logicx");
    EXPECT_EQ (projectFileName (juce::File ("/d/Sets/Jam.als")), "Jam.als");
    EXPECT_EQ (projectFileName (juce::File ("/d/Sets/Alternatives/000/ProjectData")), "ProjectData");
}
