/*
 * Handlers for the shop, tutorial, air gift and share buttons. The shop ones switch panels on and
 * off and skip a panel the scene has not set. Sharing runs as a coroutine that waits for the drawn
 * frame, captures it, writes it to a cache file and hands that file to the share sheet, ending
 * with a log line at the first step that fails.
 */
#include "board/Inventory.h"

#include <optional>
#include <string>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PngWriter.h"
#include "platform/PrefStore.h"
#include "platform/RgbImage.h"
#include "platform/ScreenCapture.h"
#include "platform/ShareSheet.h"
#include "state/Constants.h"

namespace qv {

void Inventory::StoreOpen() {
    if (Store) Store->SetActive(true);
    // The shop opens on the products page whichever page was showing when it closed, since
    // StoreClose leaves both pages as they were.
    ProductsButon();
    if (MoneyPanel) MoneyPanel->SetActive(true);
}

void Inventory::StoreClose() {
    if (MoneyPanel) MoneyPanel->SetActive(false);
    if (Store) Store->SetActive(false);
}

void Inventory::ProductsButon() {
    if (Products) Products->SetActive(true);
    if (Upgrades) Upgrades->SetActive(false);
}

void Inventory::UpgradesButon() {
    if (Upgrades) Upgrades->SetActive(true);
    if (Products) Products->SetActive(false);
}

void Inventory::SkipTutorial() {
    // Stored before the scene change, so the flag stays set even if the scene cannot be loaded.
    prefs().SetInt("Tutorial", 1);
    if (!engine().LoadScene("Game")) Log("Inventory: no scene Game");
}

void Inventory::AirGiftMenuOpen() {
    if (!AirGiftMenu) return Missing("air gift menu");
    AirGiftMenu->SetActive(true);
    if (Component* menu = AirGiftMenu->GetComponentByType(kMoneyGiftMenuType))
        menu->SetEnabled(true);
}

void Inventory::ClickShareSS() {
    StartCoroutine(ShareScreenshot());
}

Task Inventory::ShareScreenshot() {
    co_await EndOfFrame();
    const Services& services = engine().services();
    // Declared outside the block because the path must outlive the picture: the share sheet needs
    // it after the pixels are gone.
    std::optional<std::string> path;
    {
        RgbImage picture;
        if (!services.capture || !services.capture->Capture(picture)) {
            Log("Inventory: the screen could not be captured; nothing shared");
            co_return;
        }
        path = engine().device().CacheFile(kShareFile);
        if (!path || !WritePng(picture, *path)) {
            Log("Inventory: the screenshot could not be written; nothing shared");
            co_return;
        }
    }  // the captured picture is released before the sheet opens
    if (!services.share) {
        Log("Inventory: no share sheet");
        co_return;
    }
    const std::string link = s ? s->storePageLink : std::string();
    if (!services.share->Share(*path, std::string(kShareSubject),
                               std::string(kShareSubject) + " " + link))
        Log("Inventory: the share sheet did not open");
}

}  // namespace qv
