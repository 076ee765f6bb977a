#pragma once
// A small house built in code for the interaction and inventory tests: a player with the
// inventory, the camera with the look targeting, the on-screen prompt, buttons and message line,
// hand holders for a few kinds of item, and helpers to place tagged boxes and turn the view.
#include "interaction/Raycast.h"
#include "inventory/InventoryManager.h"
#include "inventory/InventorySlot.h"
#include "inventory/Item.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/prefs/PrefsSystem.h"

#include <map>
#include <memory>
#include <string>

namespace fixture {

using namespace engine;

// A second of silence: sources play only with a clip.
inline std::shared_ptr<const AudioClip> clip() {
    static auto c = [] {
        auto a = std::make_shared<AudioClip>();
        a->samples.assign(44100, 0.0f);
        return a;
    }();
    return c;
}

inline AudioSource* sound(World& world, const std::string& name) {
    auto* s = world.createObject(name)->add<AudioSource>();
    s->clip = clip();
    return s;
}

// A world item of one kind, as a dropped copy or a buried item is made.
class ItemTemplate : public Template {
public:
    ItemTemplate(ItemRef kind, bool isGameObject = false) : kind_(std::move(kind)), isGameObject_(isGameObject) {}
    SceneObject* build(World& world, SceneObject* parent) const override {
        ItemRef kind = kind_.lock();
        SceneObject* o = world.createObject(kind->name + " (copy)", parent);
        o->setTag("Item");
        o->transform().setLocalScale(Vec3(0.3f));
        o->add<BoxCollider>();
        o->add<PhysicsBody>();
        o->add<AudioSource>()->clip = clip();
        Item* item = o->add<Item>();
        item->item = kind;
        item->isGameObject = isGameObject_;
        return o;
    }
    std::string describe() const override { return "item template"; }

private:
    // Weak: the definition holds this template, as a definition file holds its template file.
    std::weak_ptr<const ItemScriptableObject> kind_;
    bool isGameObject_;
};

struct HandModels {
    SceneObject* right = nullptr;
    SceneObject* left = nullptr;
};

struct House {
    World world;
    SceneObject* player = nullptr;
    SceneObject* cameraObject = nullptr;
    Raycast* raycast = nullptr;
    InventoryManager* inventory = nullptr;
    InventorySlot* slot[2] = {nullptr, nullptr};
    SceneObject* prompt = nullptr;
    Label* promptText = nullptr;
    SceneObject* useButton = nullptr;
    SceneObject* cutButton = nullptr;
    Label* message = nullptr;
    Animator* messageAnim = nullptr;
    SceneObject* spawnPoint = nullptr;
    std::map<std::string, HandModels> hands;  // by kind name
    std::map<std::string, std::shared_ptr<ItemScriptableObject>> kinds;

    // Item kinds with hand holders; the tools are the ones the Use action tests for.
    static constexpr const char* kKinds[] = {"A", "B", "C", "Shovel", "Hammer", "Knife", "Cart", "Key", "Apple"};

    explicit House(std::string language = "") {
        if (!language.empty()) prefs(world).setString("Language", language);
        auto batch = world.deferCreation();
        player = world.createObject("Player");
        player->setTag("Player");
        cameraObject = world.createObject("Camera", player);
        cameraObject->setTag("MainCamera");
        cameraObject->transform().setLocalPosition({0, 1.6f, 0});
        auto* camera = cameraObject->add<Camera>();
        raycast = cameraObject->add<Raycast>();
        raycast->camera = camera;
        raycast->range = 3;

        SceneObject* canvas = world.createObject("Canvas_[dont_rename]");
        prompt = world.createObject("Prompt", canvas);
        prompt->setActive(false);
        promptText = world.createObject("Text", prompt)->add<Label>();
        promptText->text = "scene text";
        useButton = world.createObject("UseButton", canvas);
        useButton->setActive(false);
        cutButton = world.createObject("CutButton", canvas);
        cutButton->setActive(false);
        SceneObject* line = world.createObject("Message", canvas);
        message = line->add<Label>();
        messageAnim = line->add<Animator>();
        raycast->textItemName = prompt;
        raycast->ItemName = promptText;
        raycast->pickUpB = useButton;
        raycast->cutButton = cutButton;
        raycast->txt = message;
        raycast->textInScreenAnim = messageAnim;

        // Hand holders stay active; their first child is the visible model.
        SceneObject* rig = world.createObject("HandRig", cameraObject);
        for (const char* k : kKinds) {
            auto kind = std::make_shared<ItemScriptableObject>();
            kind->name = k;
            kind->path = std::string("items/") + k + ".json";
            kind->nameInHand = std::string("Hand") + k;
            kind->nameInHandL = std::string("Hand") + k + "L";
            kind->setItemPrefab(std::make_shared<ItemTemplate>(kind));
            kinds[k] = kind;
            HandModels m;
            m.right = world.createObject(std::string("Model") + k, world.createObject(kind->nameInHand, rig));
            m.left = world.createObject(std::string("Model") + k + "L", world.createObject(kind->nameInHandL, rig));
            m.right->setActive(false);
            m.left->setActive(false);
            hands[k] = m;
            raycast->ItemInHandPrevius.emplace_back(m.right);
        }
        raycast->schovelHand = hands["Shovel"].right;
        raycast->schovelHandL = hands["Shovel"].left;
        raycast->hammerGM = hands["Hammer"].right;
        raycast->hammerGML = hands["Hammer"].left;
        raycast->knifeHand = hands["Knife"].right;
        raycast->knifeHandL = hands["Knife"].left;
        raycast->cart = hands["Cart"].right;
        raycast->cartL = hands["Cart"].left;

        SceneObject* panel = world.createObject("InventoryPanel", canvas);
        for (int i = 0; i < 2; ++i) {
            slot[i] = world.createObject("Slot" + std::to_string(i), panel)->add<InventorySlot>();
            for (auto& [name, m] : hands) {
                slot[i]->ItemInHandPrevius.emplace_back(m.right);
                slot[i]->ItemInHandPreviusL.emplace_back(m.left);
            }
        }
        raycast->slot1V = slot[0];
        raycast->slot2V = slot[1];
        spawnPoint = world.createObject("DropPoint", cameraObject);
        // Below the line of sight, so a dropped copy does not hide what the tests look at next.
        spawnPoint->transform().setLocalPosition({0, -1, 1});
        inventory = player->add<InventoryManager>();
        inventory->inventoryPanel = panel;
        inventory->spawnPoint = spawnPoint;
    }

    void frame(float seconds = 1.0f / 60.0f) { world.step(seconds); }

    // A tagged box of a metre, centred at the position.
    SceneObject* box(const std::string& name, const std::string& tag, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        o->setTag(tag);
        o->transform().setPosition(position);
        o->add<BoxCollider>();
        return o;
    }

    // A world item of the kind lying at the position, placed by hand.
    Item* item(const std::string& kind, Vec3 position) {
        SceneObject* o = box(kind + " item", "Item", position);
        o->transform().setLocalScale(Vec3(0.3f));
        auto* body = o->add<PhysicsBody>();
        body->isKinematic = true;
        Item* it = o->add<Item>();
        it->item = kinds.at(kind);
        it->isGameObject = true;
        return it;
    }

    // Turns the view to the point and runs one frame, so the targeting sees it.
    void lookAt(Vec3 point) {
        cameraObject->transform().lookAt(point);
        frame();
    }

    void hold(const std::string& kind, bool leftHand = false) {
        (leftHand ? hands[kind].left : hands[kind].right)->setActive(true);
    }
};

}  // namespace fixture
