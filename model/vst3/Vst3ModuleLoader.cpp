/*
 * Loads a VST3 module's shared library into the process, fetches its plug-in factory and either
 * lists the audio effect classes it offers or gives it the host context. Both public paths go
 * through loadVst3Module, which reports failure as a null factory with the reason in the error
 * text. Listing releases its factory reference when done, while setModuleHostContext keeps one and
 * remembers the module's path. The libraries themselves stay loaded.
 */
#include "model/vst3/Vst3ModuleLoader.h"

#include "app/base/Utf8Text.h"
#include "model/vst3/FirstHostContext.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <set>

namespace quorlin::tolven
{

namespace
{
    using namespace Steinberg;

    // Holds no data, so one object can serve every factory at once. Its reference counts are
    // constants, and a plug-in's release calls can't end its life.
    class FirstHostContext final : public Vst::IHostApplication
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
            if (std::memcmp (iid, Vst::IHostApplication_iid, sizeof (TUID)) == 0 ||
                std::memcmp (iid, FUnknown_iid, sizeof (TUID)) == 0)
            {
                *obj = this;
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        // One static object for the life of the process: nothing is counted, nothing deleted.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            // A Vst::String128 parameter is really a pointer, so the copy below takes its size
            // from this local array of the same length.
            char16_t units[128];
            fillHostName (
                juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileNameWithoutExtension(), units);
            std::memcpy (name, units, sizeof (units));
            return kResultOk;
        }

        // This context makes no objects for a plug-in: the result pointer is cleared and the call
        // refused.
        tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
        {
            *obj = nullptr;
            return kNotImplemented;
        }
    };

    // getName copies raw bytes from char16_t units, which is right only while both character types
    // have the same size.
    static_assert (sizeof (Vst::TChar) == sizeof (char16_t));

    void giveHostContext (IPluginFactory& factory)
    {
        void* object = nullptr;

        // IPluginFactory3 is optional, and a factory without it is left as it is. A successful
        // query adds a reference, which is given back below once the context is set.
        if (factory.queryInterface (IPluginFactory3_iid, &object) == kResultOk && object != nullptr)
        {
            auto* factory3 = static_cast<IPluginFactory3*> (object);
            factory3->setHostContext (&firstHostContext());
            factory3->release();
        }
    }

    juce::File codeFileOf (const juce::File& module)
    {
        // A plain file is taken as the code itself, whether or not it exists; loadVst3Module
        // checks that. For a bundle Foo.vst3 the result is Foo.vst3/Contents/x86_64-linux/Foo.so.
        if (!module.isDirectory())
            return module;

        // Only the file of the bundle's own name: JUCE creates the plug-ins from that one, so a
        // class listed from any other would be offered and never open.
        return module.getChildFile ("Contents")
            .getChildFile ("x86_64-linux")
            .getChildFile (module.getFileNameWithoutExtension() + ".so");
    }
} // namespace

Vst::IHostApplication& firstHostContext()
{
    static FirstHostContext context;
    return context;
}

juce::String factoryFieldText (const char* field, size_t size)
{
    size_t length = 0;

    // Stops at the first zero or one byte before the end, so a field without a terminator is never
    // read past its size: 64 bytes give at most 63. Testing size first keeps size - 1 from
    // wrapping at zero.
    while (size > 0 && length < size - 1 && field[length] != 0)
        ++length;

    return textOfUtf8Bytes (field, length).trim();
}

void fillHostName (const juce::String& programName, char16_t (&buffer)[128])
{
    // Zeroing the whole buffer supplies the terminator. At most 126 units are copied, so the last
    // two stay zero however long the name is.
    std::memset (buffer, 0, sizeof (buffer));
    const auto utf16 = programName.toUTF16();
    size_t i = 0;

    for (auto p = utf16.getAddress(); *p != 0 && i < 126; ++p)
        buffer[i++] = (char16_t)*p;
}

// The caller owns the returned factory reference. Each call runs ModuleEntry again, even if dlopen
// finds the library already in the process.
IPluginFactory* loadVst3Module (const juce::File& module, juce::String& error)
{
    const auto codeFile = codeFileOf (module);

    if (codeFile == juce::File() || !codeFile.existsAsFile())
    {
        error = "no 64-bit Linux code in the bundle (Contents/x86_64-linux)";
        return nullptr;
    }

    // Never closed: a module stays in the process until it ends.
    auto* library = dlopen (codeFile.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_LOCAL);

    if (library == nullptr)
    {
        // dlerror may return null, and reading it clears the message, so it is called once and
        // kept.
        const auto* why = dlerror();
        error = "the module's code could not be loaded (" + juce::String::fromUTF8 (why != nullptr ? why : "?") + ")";
        return nullptr;
    }

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = IPluginFactory* (*)();

    // A missing ModuleEntry is accepted, but one that returns false stops the load. It has to run
    // before the factory is asked for, since it is the module's own start-up.
    if (auto entry = reinterpret_cast<EntryFunction> (dlsym (library, "ModuleEntry")))
    {
        if (!entry (library))
        {
            error = "the module refused to start (ModuleEntry)";
            return nullptr;
        }
    }

    auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (library, "GetPluginFactory"));

    if (getFactory == nullptr)
    {
        error = "not a VST3 module (no GetPluginFactory)";
        return nullptr;
    }

    auto* factory = getFactory();

    // The null pointer is still returned below, so callers need to test only the result.
    if (factory == nullptr)
        error = "the module gave no plug-in factory";

    return factory;
}

bool listModuleClasses (const juce::File& module, std::vector<InstalledVst3Class>& classes, juce::String& error)
{
    // Cleared before loading, so a failed load leaves an empty list rather than the previous
    // module's classes.
    classes.clear();
    auto* factory = loadVst3Module (module, error);

    if (factory == nullptr)
        return false;

    giveHostContext (*factory);

    juce::String factoryVendor;
    PFactoryInfo factoryInfo;
    // Zeroed so that a field the factory leaves unwritten reads as empty text; the class records
    // below are treated the same way.
    std::memset (static_cast<void*> (&factoryInfo), 0, sizeof (factoryInfo));

    if (factory->getFactoryInfo (&factoryInfo) == kResultOk)
        factoryVendor = factoryFieldText (factoryInfo.vendor);

    // Version, subcategories and a vendor for each class come only from IPluginFactory2. Without
    // it, classes are still listed, with the factory's vendor.
    IPluginFactory2* factory2 = nullptr;
    {
        void* object = nullptr;

        if (factory->queryInterface (IPluginFactory2_iid, &object) == kResultOk)
            factory2 = static_cast<IPluginFactory2*> (object);
    }

    const auto count = factory->countClasses();
    const bool comOrder = classIdsInComOrder();

    for (int32 i = 0; i < count; ++i)
    {
        PClassInfo info;
        std::memset (static_cast<void*> (&info), 0, sizeof (info));

        // Other categories in the same factory, such as edit controllers, are passed over, so the
        // list can be shorter than count.
        if (factory->getClassInfo (i, &info) != kResultOk ||
            std::strncmp (info.category, kVstAudioEffectClass, sizeof (info.category)) != 0)
            continue;

        InstalledVst3Class c;
        std::uint8_t bytes[16];
        std::memcpy (bytes, info.cid, sizeof (bytes));
        c.classId = classIdFromBytes (bytes, comOrder);
        c.name = factoryFieldText (info.name);
        c.vendor = factoryVendor;
        c.module = module.getFullPathName();

        PClassInfo2 info2;
        std::memset (static_cast<void*> (&info2), 0, sizeof (info2));

        if (factory2 != nullptr && factory2->getClassInfo2 (i, &info2) == kResultOk)
        {
            c.version = factoryFieldText (info2.version);
            c.subCategories = factoryFieldText (info2.subCategories);

            // The class's own vendor replaces the factory's only when it isn't empty.
            if (const auto vendor = factoryFieldText (info2.vendor); vendor.isNotEmpty())
                c.vendor = vendor;
        }

        classes.push_back (std::move (c));
    }

    // The query above added a reference of its own, so it is released separately from the one
    // loadVst3Module handed over.
    if (factory2 != nullptr)
        factory2->release();

    factory->release();
    return true;
}

bool setModuleHostContext (const juce::File& module, juce::String& error)
{
    static std::set<juce::String> handled;
    const auto path = module.getFullPathName();

    // One success per path is enough: later calls return at once, without loading or touching the
    // error text.
    if (handled.count (path) != 0)
        return true;

    auto* factory = loadVst3Module (module, error);

    if (factory == nullptr)
        return false;

    // The loader's reference is kept: the factory must outlive every plug-in JUCE creates.
    giveHostContext (*factory);
    // Recorded only after success, so a module that failed to load is tried again on the next
    // call.
    handled.insert (path);
    return true;
}

} // namespace quorlin::tolven
