/*
 * Loads VST3 modules into the test process and compares the classes listed from them with what the
 * modules are known to hold. Most modules are small fixtures, one is a plug-in built with JUCE.
 * After a call to listModuleClasses or setModuleHostContext, some tests ask the loaded fixture
 * itself what it was given, through functions it exports. Loaded modules and their reference
 * counts belong to the process, not to one test, so a check that reads them depends on what ran
 * before it. Broken modules are made in temporary folders, which the tests delete at their end.
 */
#include "model/vst3/FirstHostContext.h"
#include "model/vst3/Vst3ModuleLoader.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>

using namespace quorlin::tolven;

namespace
{
juce::File fixture (const char* name)
{
    return juce::File (HALVERIN_VST3_FIXTURES).getChildFile (juce::String (name) + ".vst3");
}

juce::File testGainBundle()
{
    // The code folder is Contents/x86_64-linux inside the bundle.
    return juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
}

// Asks a loaded fixture module what it saw; the module is already in the process.
template <typename Function>
Function fixtureFunction (const char* module, const char* name)
{
    // The code inside a bundle carries the bundle's own name, so the module name serves both for
    // the folder and for the .so in it.
    const auto code =
        fixture (module).getChildFile ("Contents/x86_64-linux").getChildFile (juce::String (module) + ".so");
    // RTLD_NOLOAD gives a handle only when this very file is already loaded, so the answer comes
    // from the instance the code under test used and not from a second one started here. If the
    // module is not loaded the result is null, and callers check for that before they call the
    // function. The handle is not closed, so the module stays in the process and the returned
    // pointer stays valid.
    auto* handle = dlopen (code.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);
    return handle == nullptr ? nullptr : reinterpret_cast<Function> (dlsym (handle, name));
}

Vst3ClassId idOf (std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return Vst3ClassId{{a, b, c, d}};
}

// JUCE's UTF-16 unit is a 16-bit integer type distinct from char16_t, hence the cast. Reading goes
// on to the first zero unit, so the text must be terminated.
juce::String textOf (const char16_t* units)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (units)));
}
} // namespace

TEST (Vst3ClassLister, BrokenModulesAreNotExaminedAndSayWhy)
{
    // createTempFile only picks an unused name. Here that name becomes a folder, made by the
    // createDirectory call below together with the bundle inside it, and the other broken modules
    // are placed beside the first one so that one delete removes them all.
    const auto noCode = juce::File::createTempFile ("bundles").getChildFile ("Empty.vst3");
    noCode.getChildFile ("Contents/x86_64-linux").createDirectory();
    // A plain file where a bundle folder could stand: it is tried as code itself, so it fails at
    // loading and not at the search for code in a bundle.
    const auto notAModule = noCode.getSiblingFile ("Text.vst3");
    notAModule.replaceWithText ("not a shared object");
    // Code of another name than the bundle's: JUCE would never open its plug-ins.
    const auto otherName = noCode.getSiblingFile ("Renamed.vst3");
    otherName.getChildFile ("Contents/x86_64-linux").createDirectory();
    ASSERT_TRUE (fixture ("FixtureFactory1")
                     .getChildFile ("Contents/x86_64-linux/FixtureFactory1.so")
                     .copyFileTo (otherName.getChildFile ("Contents/x86_64-linux/FixtureFactory1.so")));

    // The error is the start of the expected text. The loading failure goes on after its opening
    // bracket with words the test leaves open, which is why the check below uses startsWith.
    struct Case
    {
        juce::File module;
        const char* error;
    };

    const Case cases[] = {
        {noCode, "no 64-bit Linux code in the bundle (Contents/x86_64-linux)"},
        {noCode.getSiblingFile ("Missing.vst3"), "no 64-bit Linux code in the bundle (Contents/x86_64-linux)"},
        {otherName, "no 64-bit Linux code in the bundle (Contents/x86_64-linux)"},
        {notAModule, "the module's code could not be loaded ("},
        {fixture ("FixtureEntryFails"), "the module refused to start (ModuleEntry)"},
        {fixture ("FixtureNoFactory"), "not a VST3 module (no GetPluginFactory)"},
        {fixture ("FixtureNullFactory"), "the module gave no plug-in factory"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.module.getFullPathName());
        // The list begins with one entry, so the check for an empty list shows that a failing call
        // clears what the caller passed in. An empty list at the start would prove nothing.
        std::vector<InstalledVst3Class> classes (1);
        juce::String error;
        EXPECT_FALSE (listModuleClasses (c.module, classes, error));
        EXPECT_TRUE (error.startsWith (c.error)) << error;
        EXPECT_TRUE (classes.empty());
    }

    noCode.getParentDirectory().deleteRecursively();
}

TEST (Vst3ClassLister, OnlyAudioClassesAreListedWithWhatTheFactoryTells)
{
    std::vector<InstalledVst3Class> classes;
    juce::String error;
    const auto module = fixture ("FixtureFactory3");
    ASSERT_TRUE (listModuleClasses (module, classes, error)) << error;
    EXPECT_EQ (error, "");
    ASSERT_EQ (classes.size(), 3u); // the controller class is left out

    // The four words of the id are compared in the order the fixture is expected to give them,
    // without any swapping of bytes.
    EXPECT_EQ (classes[0].classId, idOf (0x11111111, 0x22222222, 0x33333333, 0x44444444));
    EXPECT_EQ (classes[0].name, "Fixture Echo");
    EXPECT_EQ (classes[0].vendor, "Fixture Class Vendor");
    EXPECT_EQ (classes[0].version, "1.2.3");
    EXPECT_EQ (classes[0].subCategories, "Fx|Delay");
    EXPECT_EQ (classes[0].module, module.getFullPathName());

    EXPECT_EQ (classes[1].name, "Fixture Synth");
    EXPECT_EQ (classes[1].vendor, "Fixture Factory Vendor"); // its own vendor is empty
    EXPECT_EQ (classes[1].subCategories, "Instrument|Synth");

    // A name filling its whole field keeps its first 63 bytes.
    EXPECT_EQ (classes[2].name,
               juce::String ("Fixture Long Name 0123456789012345678901234567890123456789012345678").substring (0, 63));

    // The factory got the host context, named as this program, and every reference went back.
    const auto given = fixtureFunction<bool (*)()> ("FixtureFactory3", "fixtureHostContextGiven");
    const auto name = fixtureFunction<const char16_t* (*)()> ("FixtureFactory3", "fixtureHostName");
    const auto references = fixtureFunction<int (*)()> ("FixtureFactory3", "fixtureFactoryReferences");
    // A null here means that the module is not loaded or does not export the name. Calling on
    // would crash the whole test program, so the test ends instead.
    ASSERT_TRUE (given != nullptr && name != nullptr && references != nullptr);
    EXPECT_TRUE (given());
    // The expected name is that of the running executable without its extension, so it follows the
    // test program if that is renamed.
    EXPECT_EQ (textOf (name()),
               juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileNameWithoutExtension());
    // Zero is an absolute count: it holds while nothing else in the process keeps a reference to
    // this factory. setModuleHostContext does keep one, so a listing checked after such a call has
    // to be compared with an earlier count.
    EXPECT_EQ (references(), 0);
}

TEST (Vst3ClassLister, OlderFactoriesGiveWhatTheyHave)
{
    std::vector<InstalledVst3Class> classes;
    juce::String error;

    // Without ModuleEntry the module still loads; factory 2 has class info 2 but no host context.
    ASSERT_TRUE (listModuleClasses (fixture ("FixtureFactory2"), classes, error)) << error;
    ASSERT_EQ (classes.size(), 3u);
    EXPECT_EQ (classes[0].version, "1.2.3");
    const auto given2 = fixtureFunction<bool (*)()> ("FixtureFactory2", "fixtureHostContextGiven");
    ASSERT_NE (given2, nullptr);
    EXPECT_FALSE (given2());

    // Factory 1: the factory's vendor, no version, no sub-categories.
    ASSERT_TRUE (listModuleClasses (fixture ("FixtureFactory1"), classes, error)) << error;
    // The list still held three classes from the module before. Three and not six shows that a
    // listing replaces the content instead of adding to it.
    ASSERT_EQ (classes.size(), 3u);
    EXPECT_EQ (classes[0].vendor, "Fixture Factory Vendor");
    EXPECT_EQ (classes[0].version, "");
    EXPECT_EQ (classes[0].subCategories, "");
}

TEST (Vst3ClassLister, ASingleFileModuleIsLoadedDirectly)
{
    // The .vst3 here is the shared object itself with no bundle around it. Its folder has to be
    // made first, since the temporary name does not exist on disk yet.
    const auto single = juce::File::createTempFile ("single").getChildFile ("Single.vst3");
    single.getParentDirectory().createDirectory();
    ASSERT_TRUE (
        fixture ("FixtureFactory1").getChildFile ("Contents/x86_64-linux/FixtureFactory1.so").copyFileTo (single));

    std::vector<InstalledVst3Class> classes;
    juce::String error;
    ASSERT_TRUE (listModuleClasses (single, classes, error)) << error;
    // The same code lists the same three classes as it does from inside its bundle.
    EXPECT_EQ (classes.size(), 3u);
    single.getParentDirectory().deleteRecursively();
}

TEST (Vst3ClassLister, TheHostContextIsGivenOncePerPathAndFailuresAreTriedAgain)
{
    juce::String error;
    const auto module = fixture ("FixtureFactory3");
    std::vector<InstalledVst3Class> classes;
    ASSERT_TRUE (listModuleClasses (module, classes, error)); // in the process from here on
    const auto references = fixtureFunction<int (*)()> ("FixtureFactory3", "fixtureFactoryReferences");
    ASSERT_NE (references, nullptr);
    // Taken as a baseline because the count may not be zero at this point. With a baseline of 0,
    // the two calls below must leave it at 1.
    const auto before = references();

    EXPECT_TRUE (setModuleHostContext (module, error));
    EXPECT_TRUE (setModuleHostContext (module, error));
    EXPECT_EQ (references(), before + 1); // loaded once, and the loader's reference kept

    // Nothing exists at this path yet, not even the folder, so the first try has to fail for want
    // of code.
    const auto later = juce::File::createTempFile ("later").getChildFile ("Later.vst3");
    EXPECT_FALSE (setModuleHostContext (later, error));
    EXPECT_EQ (error, "no 64-bit Linux code in the bundle (Contents/x86_64-linux)");

    // The same path, now with its code, loads: the failure was not remembered.
    later.getChildFile ("Contents/x86_64-linux").createDirectory();
    // The copy is renamed to Later.so to match Later.vst3. Under its old name the code would not
    // be found, as the Renamed.vst3 case above shows.
    ASSERT_TRUE (fixture ("FixtureFactory3")
                     .getChildFile ("Contents/x86_64-linux/FixtureFactory3.so")
                     .copyFileTo (later.getChildFile ("Contents/x86_64-linux/Later.so")));
    // Removes the message of the failed try, so that a failure printed below can only come from
    // the second one.
    error.clear();
    EXPECT_TRUE (setModuleHostContext (later, error)) << error;
    later.getParentDirectory().deleteRecursively();
}

TEST (Vst3ClassLister, TheHostContextAnswersAsAHostApplication)
{
    using namespace Steinberg;
    auto& context = firstHostContext();
    // A non-null start value shows that the calls below really write the pointer. Had it begun as
    // null, the null check after the refused interface would pass without any write.
    void* object = reinterpret_cast<void*> (1);

    EXPECT_EQ (context.queryInterface (Vst::IHostApplication_iid, &object), kResultOk);
    EXPECT_EQ (object, &context);
    EXPECT_EQ (context.queryInterface (FUnknown_iid, &object), kResultOk);
    // A refused interface has to clear the pointer as well as return the code, because a caller
    // may look at the pointer alone.
    EXPECT_EQ (context.queryInterface (IPluginFactory_iid, &object), kNoInterface);
    EXPECT_EQ (object, nullptr);
    // The answer stays at 1 through an addRef and a release, instead of going to 2 and back as it
    // would with an object that counts its references.
    EXPECT_EQ (context.addRef(), 1u);
    EXPECT_EQ (context.release(), 1u);

    // Set to non-null again, since the refused query above left it null.
    object = reinterpret_cast<void*> (1);
    TUID cid{}, iid{};
    EXPECT_EQ (context.createInstance (cid, iid, &object), kNotImplemented);
    EXPECT_EQ (object, nullptr);

    char16_t units[128];
    // Every unit starts as an x, so one that fillHostName leaves unwritten shows up as neither a
    // letter of the name nor a zero.
    std::fill (std::begin (units), std::end (units), u'x');
    fillHostName (juce::String::repeatedString ("n", 200), units);
    // Of the 200 letters 126 fit: they fill units 0 to 125, and units 126 and 127 must both be
    // zero.
    EXPECT_EQ (textOf (units).length(), 126);
    EXPECT_EQ (units[126], 0);
    EXPECT_EQ (units[127], 0);

    fillHostName ("HALVERIN", units);
    EXPECT_EQ (textOf (units), "HALVERIN");
    // Unit 100 held an n from the long name before. Finding zero there shows that the whole rest
    // of the buffer is cleared, not just the one unit after the eight letters of the short name.
    EXPECT_EQ (units[100], 0);
}

TEST (Vst3ClassLister, TheJuceBuiltPlugInHasTheUniqueIdJuceGivesIt)
{
    const auto bundle = testGainBundle();
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

    std::vector<InstalledVst3Class> classes;
    juce::String error;
    ASSERT_TRUE (listModuleClasses (bundle, classes, error)) << error;
    ASSERT_EQ (classes.size(), 1u);
    EXPECT_EQ (classes[0].name, "Halverin Test Gain");
    EXPECT_EQ (classes[0].vendor, "Halverin Tests");
    EXPECT_EQ (classes[0].version, "1.0.0");
    EXPECT_TRUE (classes[0].subCategories.contains ("Fx"));

    // JUCE's own scan of the same bundle is the measure. Our description is filled without that
    // scan, so the fields that identify the plug-in have to agree for the two to stand for the
    // same one.
    juce::PluginDescription ours;
    describeInstalledClass (classes[0], ours);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> theirs;
    format.findAllTypesForFile (theirs, bundle.getFullPathName());
    ASSERT_EQ (theirs.size(), 1);
    EXPECT_EQ (ours.uniqueId, theirs[0]->uniqueId);
    EXPECT_EQ (ours.name, theirs[0]->name);
    EXPECT_EQ (ours.manufacturerName, theirs[0]->manufacturerName);
    EXPECT_EQ (ours.fileOrIdentifier, theirs[0]->fileOrIdentifier);

    // JUCE creates the plug-in from our description.
    juce::String createError;
    // This is the practical proof of the comparison above: a description that JUCE did not make
    // itself has to lead it to the right class in the bundle.
    auto instance = format.createInstanceFromDescription (ours, 48000.0, 512, createError);
    ASSERT_NE (instance, nullptr) << createError;
    EXPECT_EQ (instance->getName(), "Halverin Test Gain");
}
