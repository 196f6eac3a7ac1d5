/*
 * Draws ellipses, texts and characters into small colour-keyed surfaces once, then serves later
 * draw requests by blitting them. Preparation checks that the screen's format can carry the key,
 * fills a local store, copies its pictures to the screen once, and hands the store over after the
 * last step has succeeded. From then on the store is read-only. A draw request first compares the
 * screen's format with the stored one, then looks a picture up by radii, by text or by character.
 * Before a successful prepare the draw methods return false and draw nothing.
 */
#include "gfx/PreparedPictures.h"

#include <SDL_gfxPrimitives.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "gfx/Graphics.h"
#include "gfx/ScreenPutBack.h"

namespace {

// The picture's background is see-through; run-length encoded, SDL copies each row's
// drawn run at once and skips the rest.
constexpr Uint32 kKeyedFlags = SDL_SRCCOLORKEY | SDL_RLEACCEL;
// The background's colour: neither a platform's colours nor the text's black.
constexpr RgbaColour kKeyColour{255, 0, 255, 255};
// Must stay equal to the colour Graphics::drawText uses, or texts copied character by character
// would differ from those copied whole.
constexpr RgbaColour kTextColour{0, 0, 0, 255};

// A colour key copies exactly to a screen whose pixels are colours, not palette indexes.
// Where the format also keeps alpha, as every surface of the browser's SDL does, that
// SDL leaves out the key's pixels by their alpha.
bool canBeKeyed(const SDL_PixelFormat* format) {
    return format->palette == nullptr && format->BytesPerPixel >= 2;
}

Uint32 mapped(const SDL_PixelFormat* format, RgbaColour colour) {
    return SDL_MapRGB(const_cast<SDL_PixelFormat*>(format), colour.red, colour.green, colour.blue);
}

// The key must be a colour that nothing drawn takes in the screen's format.
bool keyStandsApart(const SDL_PixelFormat* format, const EllipseLook& look) {
    // Compared after mapping, because a 16-bit format drops low bits: in 5-6-5, a fill of (250, 2,
    // 250) becomes 31, 0, 31, the same pixel as the key, and would vanish from the copies.
    const Uint32 key = mapped(format, kKeyColour);
    return key != mapped(format, look.fill) && key != mapped(format, look.outline) &&
           key != mapped(format, kTextColour);
}

void drawCharacterDirectly(SDL_Surface* surface, int x, int y, char character) {
    characterRGBA(surface, static_cast<Sint16>(x), static_cast<Sint16>(y), character,
                  kTextColour.red, kTextColour.green, kTextColour.blue, kTextColour.alpha);
}

void copyWhole(SDL_Surface* picture, SDL_Surface* screen, int x, int y) {
    Graphics().blit(picture, screen, 0, 0, x, y, picture->w, picture->h);
}

}  // namespace

void drawEllipseDirectly(SDL_Surface* surface, const EllipseLook& look, int x, int y, int rx,
                         int ry) {
    const auto sx = static_cast<Sint16>(x);
    const auto sy = static_cast<Sint16>(y);
    const auto srx = static_cast<Sint16>(rx);
    const auto sry = static_cast<Sint16>(ry);
    filledEllipseRGBA(surface, sx, sy, srx, sry, look.fill.red, look.fill.green, look.fill.blue,
                      look.fill.alpha);
    ellipseRGBA(surface, sx, sy, srx, sry, look.outline.red, look.outline.green, look.outline.blue,
                look.outline.alpha);
}

// Owns the pictures and remembers the format they were made in. The lookup tables hold plain
// pointers into owned, so a copied store would free the same surfaces twice.
struct PreparedPictures::Store {
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store() {
        for (SDL_Surface* picture : owned) {
            SDL_FreeSurface(picture);
        }
    }

    // The pictures copy exactly to a surface of the format they were drawn in.
    bool drawsOn(const SDL_Surface* surface) const {
        // Depth and masks are compared rather than the surface's address, so another screen
        // surface of the same format can still use the pictures.
        const SDL_PixelFormat* format = surface->format;
        return format->BitsPerPixel == bitsPerPixel && format->Rmask == rmask &&
               format->Gmask == gmask && format->Bmask == bmask && format->Amask == amask;
    }

    // A see-through picture in the screen's format, owned by the store; null on failure.
    SDL_Surface* makePicture(int w, int h) {
        SDL_Surface* picture =
            SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bitsPerPixel, rmask, gmask, bmask, amask);
        if (picture == nullptr) {
            return nullptr;
        }
        // Recorded before anything is drawn, so the destructor frees the picture even if a later
        // step fails.
        owned.push_back(picture);
        SDL_FillRect(picture, nullptr, key);
        return picture;
    }

    // Called once the drawing is finished, so that the run-length encoding made at the first copy
    // takes in the complete picture.
    void keyPicture(SDL_Surface* picture) const { SDL_SetColorKey(picture, kKeyedFlags, key); }

    bool addEllipses(const PicturesWanted& wanted) {
        // The largest radii are settled before the table is sized, since index depends on
        // largestRx. Largest radii of 3 and 2 give 4 * 3 = 12 slots.
        for (const EllipseRadii& radii : wanted.ellipseSizes) {
            largestRx = std::max(largestRx, radii.rx);
            largestRy = std::max(largestRy, radii.ry);
        }
        ellipses.assign(static_cast<size_t>((largestRx + 1) * (largestRy + 1)), nullptr);
        for (const EllipseRadii& radii : wanted.ellipseSizes) {
            // A flat or empty ellipse is left to direct drawing.
            if (radii.rx < 1 || radii.ry < 1 || ellipse(radii.rx, radii.ry) != nullptr) {
                // A size listed twice also ends here and keeps its first picture.
                continue;
            }
            // The centre pixel plus the radius on both sides: radii 3 and 2 need 7 x 5 pixels,
            // with the centre at (3, 2).
            SDL_Surface* picture = makePicture(2 * radii.rx + 1, 2 * radii.ry + 1);
            if (picture == nullptr) {
                return false;
            }
            drawEllipseDirectly(picture, wanted.ellipseLook, radii.rx, radii.ry, radii.rx,
                                radii.ry);
            keyPicture(picture);
            ellipses[index(radii.rx, radii.ry)] = picture;
        }
        return true;
    }

    // An empty text has no picture and counts as a failure, which makes prepare give up
    // everything. The text is copied into a string, so the caller's pointer need not outlive
    // prepare.
    bool addTexts(const PicturesWanted& wanted) {
        for (const char* text : wanted.texts) {
            const int length = static_cast<int>(std::strlen(text));
            SDL_Surface* picture =
                length > 0 ? makePicture(length * kCharacterCellPixels, kCharacterCellPixels)
                           : nullptr;
            if (picture == nullptr) {
                return false;
            }
            Graphics().drawText(picture, text, 0, 0);
            keyPicture(picture);
            texts.emplace_back(text, picture);
        }
        return true;
    }

    // A null list adds nothing and succeeds. A repeated character gets a new picture that replaces
    // the earlier one in the table, while owned keeps both.
    bool addCharacters(const PicturesWanted& wanted) {
        for (const char* c = wanted.characters; c != nullptr && *c != '\0'; ++c) {
            SDL_Surface* picture = makePicture(kCharacterCellPixels, kCharacterCellPixels);
            if (picture == nullptr) {
                return false;
            }
            drawCharacterDirectly(picture, 0, 0, *c);
            keyPicture(picture);
            characters[static_cast<unsigned char>(*c)] = picture;
        }
        return true;
    }

    // Row by row, one row for each ry: with largestRx 3, radii (1, 2) give 2 * 4 + 1 = 9.
    size_t index(int rx, int ry) const { return static_cast<size_t>(ry * (largestRx + 1) + rx); }

    SDL_Surface* ellipse(int rx, int ry) const {
        // Without the bounds check a wrong size could hit another's slot: with largestRx 3, radii
        // (4, 0) would give 4, the slot of (0, 1).
        const bool inTable = rx >= 0 && ry >= 0 && rx <= largestRx && ry <= largestRy;
        return inTable ? ellipses[index(rx, ry)] : nullptr;
    }

    SDL_Surface* text(const char* wanted) const {
        for (const auto& [shown, picture] : texts) {
            // Most texts a pass writes are numbers, told apart by their first character.
            if (shown[0] == wanted[0] && std::strcmp(shown.c_str(), wanted) == 0) {
                return picture;
            }
        }
        return nullptr;
    }

    // The cast keeps the index within 0 to 255 where char is signed; a byte of -23 becomes 233.
    SDL_Surface* character(char c) const { return characters[static_cast<unsigned char>(c)]; }

    bool hasEveryCharacterOf(const char* text) const {
        for (const char* c = text; *c != '\0'; ++c) {
            if (character(*c) == nullptr) {
                return false;
            }
        }
        return true;
    }

    // The format fields and key are set before any picture is added, because makePicture reads
    // them.
    Uint8 bitsPerPixel = 0;
    Uint32 rmask = 0;
    Uint32 gmask = 0;
    Uint32 bmask = 0;
    Uint32 amask = 0;
    Uint32 key = 0;
    int32_t largestRx = 0;
    int32_t largestRy = 0;
    std::vector<SDL_Surface*> ellipses;  // by radii; null for a size not prepared
    std::vector<std::pair<std::string, SDL_Surface*>> texts;
    std::array<SDL_Surface*, UCHAR_MAX + 1> characters{};
    std::vector<SDL_Surface*> owned;
};

// Defined here, with the destructor below, because unique_ptr needs the complete Store to delete
// it.
PreparedPictures::PreparedPictures() = default;

PreparedPictures::~PreparedPictures() = default;

bool PreparedPictures::preparedFor(const SDL_Surface* screen) const {
    return store_ != nullptr && screen != nullptr && store_->drawsOn(screen);
}

void PreparedPictures::prepare(SDL_Surface* screen, const PicturesWanted& wanted) {
    // Dropped first, so that each early return below leaves nothing prepared.
    store_.reset();
    if (screen == nullptr || !canBeKeyed(screen->format) ||
        !keyStandsApart(screen->format, wanted.ellipseLook)) {
        return;
    }
    auto store = std::make_unique<Store>();
    const SDL_PixelFormat* format = screen->format;
    store->bitsPerPixel = format->BitsPerPixel;
    store->rmask = format->Rmask;
    store->gmask = format->Gmask;
    store->bmask = format->Bmask;
    store->amask = format->Amask;
    store->key = mapped(format, kKeyColour);
    if (!store->addEllipses(wanted) || !store->addTexts(wanted) || !store->addCharacters(wanted)) {
        return;
    }
    const bool copiesSetUp = drawOnScreenThenPutBack(screen, [&](SDL_Surface* onScreen) {
        for (SDL_Surface* picture : store->owned) {
            copyWhole(picture, onScreen, 0, 0);
        }
        // Drawing the characters on the pictures pointed SDL_gfx's own pictures of them
        // there; the screens that still write text directly want them on the screen.
        for (const char* text : wanted.texts) {
            Graphics().drawText(onScreen, text, 0, 0);
        }
        for (const char* c = wanted.characters; c != nullptr && *c != '\0'; ++c) {
            drawCharacterDirectly(onScreen, 0, 0, *c);
        }
    });
    // If the screen could not be saved, the local store goes out of scope here and frees its
    // pictures.
    if (copiesSetUp) {
        store_ = std::move(store);
    }
}

bool PreparedPictures::drawEllipse(SDL_Surface* screen, int x, int y, int rx, int ry) const {
    SDL_Surface* picture = preparedFor(screen) ? store_->ellipse(rx, ry) : nullptr;
    if (picture == nullptr) {
        return false;
    }
    // From centre to top-left corner: radii 3 and 2 around (100, 50) put the picture at (97, 48).
    copyWhole(picture, screen, x - rx, y - ry);
    return true;
}

bool PreparedPictures::drawText(SDL_Surface* screen, const char* text, int x, int y) const {
    if (!preparedFor(screen)) {
        return false;
    }
    if (SDL_Surface* whole = store_->text(text)) {
        copyWhole(whole, screen, x, y);
        return true;
    }
    // Checked for the whole text before the first copy, so a refusal never leaves half a text on
    // the screen. An empty text passes and returns true with nothing drawn.
    if (!store_->hasEveryCharacterOf(text)) {
        return false;
    }
    int cellX = x;
    for (const char* c = text; *c != '\0'; ++c, cellX += kCharacterCellPixels) {
        copyWhole(store_->character(*c), screen, cellX, y);
    }
    return true;
}
