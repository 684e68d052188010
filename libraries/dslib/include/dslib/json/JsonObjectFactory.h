// The JSON object factory: turns a menu name into a populated menu.
#pragma once

namespace dslib {

// Least form: the platform variant the menus are matched against.
class JsonObjectFactory {
public:
    enum PlatformIDs {
        Zandrel = 0,
        Pimlox = 1,
        Zandrel2 = 2,
        Pimlox2 = 3,
        NDS = 4,
        N3DS = 5,
        iPhone = 6,
        iPhone4 = 7,
        iPad = 8,
        iPad3 = 9,
        Android = 10,
        NoPlatform = 11,
    };

    JsonObjectFactory() = default;
    ~JsonObjectFactory() = default;
    JsonObjectFactory(const JsonObjectFactory&) = delete;
    JsonObjectFactory& operator=(const JsonObjectFactory&) = delete;

    // Ids above 10 are ignored.
    void setPlatform(PlatformIDs id) { if (static_cast<unsigned>(id) <= 10) m_platform = id; }
    PlatformIDs getPlatformId() const { return m_platform; }

private:
    PlatformIDs m_platform = NoPlatform;
};

}  // namespace dslib
