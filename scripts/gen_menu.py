#!/usr/bin/env python3
"""Writes the menu's panels into content/scenes/Menu.json.

The room behind the panels (camera, lights, window, garden) is edited in Menu.json by hand and
kept as it is; this script replaces the objects it owns (the canvas, the menu, its music) so
that the many six-language labels and the layout stay in one readable place. Run it again after
changing a text or a position; Menu.json is committed.

Layout: every panel is laid out in a frame of 740 x 620 canvas units in the middle of a 1280 x 720
canvas that matches width and height halfway. That frame stays on screen at 16:9, at a phone's
20:9 and in a 10:16 portrait window (the smallest of them shows 759 x 644 units).
"""
import json
import os

SCENARIO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scenarios", "menu-language-every-label.json")
SCENE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "Menu.json")
OWNED = ("Canvas", "Menu", "MenuMusic")

FRAME_W, FRAME_H = 740, 620

INK = "#e8e4dc"
DIM = "#a9a296"
RED = "#6b1c1c"
DARK = "#1b1e26"
PANEL = "#0d0f15"

# Every text the menu shows: English, Russian, Polish, Indonesian, Ukrainian, Spanish.
T = {
    "title": ("The House in the Snow", "Дом в снегу", "Dom w śniegu", "Rumah di Salju", "Будинок у снігу", "La casa en la nieve"),
    "loading": ("Loading…", "Загрузка…", "Ładowanie…", "Memuat…", "Завантаження…", "Cargando…"),
    "newGame": ("New game", "Новая игра", "Nowa gra", "Permainan baru", "Нова гра", "Nueva partida"),
    "settings": ("Settings", "Настройки", "Ustawienia", "Pengaturan", "Налаштування", "Ajustes"),
    "shop": ("Shop", "Магазин", "Sklep", "Toko", "Магазин", "Tienda"),
    "quit": ("Quit", "Выход", "Wyjście", "Keluar", "Вихід", "Salir"),
    "back": ("Back", "Назад", "Wstecz", "Kembali", "Назад", "Atrás"),
    "play": ("Play", "Играть", "Graj", "Main", "Грати", "Jugar"),
    "videos": ("Videos", "Видео", "Filmy", "Video", "Відео", "Vídeos"),
    "clips": ("Clips", "Клипы", "Klipy", "Klip", "Кліпи", "Clips"),
    "social": ("Social", "Соцсеть", "Społeczność", "Sosial", "Соцмережа", "Social"),
    "privacy": ("Privacy", "Приватность", "Prywatność", "Privasi", "Приватність", "Privacidad"),
    "moreGames": ("More games", "Другие игры", "Więcej gier", "Game lain", "Більше ігор", "Más juegos"),
    "chooseChapter": ("Choose a chapter", "Выберите главу", "Wybierz rozdział", "Pilih bab", "Оберіть розділ", "Elige un capítulo"),
    "chapter1": ("Chapter 1\nThe New House", "Глава 1\nНовый дом", "Rozdział 1\nNowy dom", "Bab 1\nRumah Baru", "Розділ 1\nНовий дім", "Capítulo 1\nLa casa nueva"),
    "comingSoon": ("Coming soon", "Скоро", "Wkrótce", "Segera hadir", "Незабаром", "Próximamente"),
    "difficulty": ("Difficulty", "Сложность", "Poziom trudności", "Tingkat kesulitan", "Складність", "Dificultad"),
    "easy": ("Easy", "Лёгкая", "Łatwy", "Mudah", "Легка", "Fácil"),
    "normal": ("Normal", "Обычная", "Normalny", "Normal", "Звичайна", "Normal"),
    "hard": ("Hard", "Сложная", "Trudny", "Sulit", "Складна", "Difícil"),
    "extreme": ("Extreme", "Экстрим", "Ekstremalny", "Ekstrem", "Екстрим", "Extremo"),
    "potion": ("Invisibility potion", "Зелье невидимости", "Eliksir niewidzialności", "Ramuan tak terlihat", "Зілля невидимості", "Poción de invisibilidad"),
    "music": ("Music", "Музыка", "Muzyka", "Musik", "Музика", "Música"),
    "blood": ("Hide blood", "Скрыть кровь", "Ukryj krew", "Sembunyikan darah", "Сховати кров", "Ocultar sangre"),
    "extraGraphics": ("Extra graphics", "Доп. графика", "Lepsza grafika", "Grafis ekstra", "Дод. графіка", "Gráficos extra"),
    "performance": ("Performance mode", "Режим скорости", "Tryb wydajności", "Mode performa", "Режим швидкості", "Modo rendimiento"),
    "quality": ("Quality", "Качество", "Jakość", "Kualitas", "Якість", "Calidad"),
    "language": ("Language", "Язык", "Język", "Bahasa", "Мова", "Idioma"),
    "buy": ("Buy", "Купить", "Kup", "Beli", "Купити", "Comprar"),
    "wear": ("Wear", "Надеть", "Załóż", "Pakai", "Вдягти", "Ponerse"),
    "noMoney": ("Not enough coins.\nCollect more in the house!", "Не хватает монет.\nСоберите ещё в доме!", "Za mało monet.\nZbierz więcej w domu!",
                "Koin tidak cukup.\nKumpulkan lagi di rumah!", "Не вистачає монет.\nЗберіть ще в будинку!", "No tienes monedas suficientes.\n¡Reúne más en la casa!"),
    "ok": ("OK", "ОК", "OK", "OK", "ОК", "OK"),
    "hat1": ("Top hat", "Цилиндр", "Cylinder", "Topi tinggi", "Циліндр", "Chistera"),
    "hat2": ("Wizard hat", "Шляпа мага", "Kapelusz maga", "Topi penyihir", "Капелюх мага", "Sombrero de mago"),
    "glasses": ("Glasses", "Очки", "Okulary", "Kacamata", "Окуляри", "Gafas"),
    "wand1": ("Ice wand", "Ледяная палочка", "Lodowa różdżka", "Tongkat es", "Крижана паличка", "Varita de hielo"),
    "wand2": ("Fire wand", "Огненная палочка", "Ognista różdżka", "Tongkat api", "Вогняна паличка", "Varita de fuego"),
    "wand3": ("Gold wand", "Золотая палочка", "Złota różdżka", "Tongkat emas", "Золота паличка", "Varita de oro"),
}
# Language names are shown in their own language, whatever the chosen one.
LANGUAGES = (("en", "English", "Eng"), ("rus", "Русский", "Ru"), ("pol", "Polski", "Zh"),
             ("ind", "Indonesia", "Ind"), ("uk", "Українська", "Ukr"), ("span", "Español", "Span"))

# Offer, price, the store key of the purchase, the wear toggle's MainMenu field, the model's colour.
OFFERS = (("hat1", 300, "ownedHat1", "#202020"), ("hat2", 500, "ownedHat2", "#4b2a7a"),
          ("glasses", 200, "ownedGlasses", "#c8d0d8"), ("wand1", 400, "ownedWand1", "#7fd4ff"),
          ("wand2", 600, "ownedWand2", "#ff5a2a"), ("wand3", 1000, "ownedWand3", "#ffc93a"))


def tl(key):
    eng, ru, pol, ind, ukr, span = T[key]
    return {"type": "TextLanguage", "textEng": eng, "textRu": ru, "textPol": pol, "textInd": ind,
            "textUkr": ukr, "textSpan": span}


def same_in_all(text):
    return {"type": "TextLanguage", "textEng": text, "textRu": text, "textPol": text, "textInd": text,
            "textUkr": text, "textSpan": text}


def rect(x, y, w, h, parent_w=FRAME_W, parent_h=FRAME_H):
    """A rectangle given by its top-left corner in its parent's rectangle (y down)."""
    return {"type": "RectTransform", "anchoredPosition": [x + w / 2 - parent_w / 2, parent_h / 2 - (y + h / 2)],
            "sizeDelta": [w, h]}


def stretch(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-2 * inset, -2 * inset]}


def label(name, key, r, size, color=INK, align=None):
    c = {"type": "Label", "text": T[key][0], "fontSize": size, "color": color, "raycastTarget": False}
    if align:
        c["align"] = align
    return {"name": name, "components": [r, c, tl(key)]}


def call(target, op, component="MainMenu", arg=None):
    c = {"target": {"ref": target}, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, key, r, calls, size=30, color=DARK):
    return {"name": name, "components": [r, {"type": "Image", "sprite": "rounded", "color": color},
                                         {"type": "Button", "onClick": calls}],
            "children": [label("Text", key, stretch(6), size)]}


def switch(panel_from, panel_to):
    return [call(panel_from, "Hide", "PanelSwitch"), call(panel_to, "Show", "PanelSwitch")]


def toggle(name, path, key, r, on, size=22, group=None, changed=None, tapped=None, text=None):
    """A check box with its label. A toggle with `tapped` does not flip by itself: its button calls
    the menu, which sets it (the music and the difficulties)."""
    h = r["sizeDelta"][1]
    box = min(h, 40)
    comps = [r, {"type": "Image", "sprite": "rounded", "color": "#ffffff10"}]
    t = {"type": "Toggle", "isOn": on, "graphic": {"ref": path + "/Box/Check"}}
    if group:
        t["group"] = group
    if changed:
        t["onValueChanged"] = changed
    if tapped:
        t["interactable"] = False
        comps.append({"type": "Button", "onClick": tapped})
    comps.append(t)
    lab = ({"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
         "anchoredPosition": [box + 14, 0], "sizeDelta": [-(box + 20), 0]},
        {"type": "Label", "text": text, "fontSize": size, "color": INK, "align": "left", "raycastTarget": False},
        same_in_all(text)]} if text else
        {"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
             "anchoredPosition": [box + 14, 0], "sizeDelta": [-(box + 20), 0]},
            {"type": "Label", "text": T[key][0], "fontSize": size, "color": INK, "align": "left", "raycastTarget": False},
            tl(key)]})
    return {"name": name, "components": comps, "children": [
        {"name": "Box", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
             "anchoredPosition": [box / 2 + 6, 0], "sizeDelta": [box - 6, box - 6]},
            {"type": "Image", "sprite": "rounded", "color": "#2a2e3a", "raycastTarget": False}],
         "children": [{"name": "Check", "active": on, "components": [
             stretch(4), {"type": "Image", "sprite": "check", "color": "#ffd36b", "raycastTarget": False}]}]},
        lab]}


def image(name, r, color, sprite="", touch=False):
    c = {"type": "Image", "color": color, "raycastTarget": touch}
    if sprite:
        c["sprite"] = sprite
    return {"name": name, "components": [r, c]}


def panel(name, children, active=False):
    return {"name": name, "active": active,
            "components": [{"type": "RectTransform", "sizeDelta": [FRAME_W, FRAME_H]}, {"type": "PanelSwitch"}],
            "children": children}


M = "Canvas/MainMenu"


def header(key):
    return label("Header", key, rect(0, 76, FRAME_W, 44), 32, DIM)


def main_panel():
    p = M + "/Main"
    col_x, w, h = 190, 360, 64
    items = [
        button("NewGame", "newGame", rect(col_x, 110, w, h), switch(p, M + "/NewGame"), color=RED),
        button("Settings", "settings", rect(col_x, 190, w, h), switch(p, M + "/Settings")),
        button("Shop", "shop", rect(col_x, 270, w, h), switch(p, M + "/Shop")),
        button("Quit", "quit", rect(col_x, 350, w, h), [call("Menu", "Exit")]),
    ]
    pages = (("Videos", "videos", "Yt"), ("Clips", "clips", "tt"), ("Social", "social", "tw"),
             ("Privacy", "privacy", "PrivacyPolicy"), ("MoreGames", "moreGames", "MoreGames"))
    pw, gap = 140, 10
    for i, (name, key, op) in enumerate(pages):
        items.append(button(name, key, rect(i * (pw + gap), 548, pw, 56), [call("Menu", op)], size=19))
    return panel("Main", items, active=True)


def new_game_panel():
    p = M + "/NewGame"
    car = p + "/Carousel"
    items_w, item_w, item_h = 500, 230, 150
    pictures, buttons = [], []
    for i, key in enumerate(("chapter1", "comingSoon")):
        x = i * (items_w - item_w)
        pictures.append(image("Picture" + str(i), rect(x, 0, item_w, item_h, items_w, item_h),
                              "#3a4a6a" if i == 0 else "#2a2e3a", "rounded"))
        path = car + "/Items/[" + str(i) + "]"
        buttons.append({"name": ".", "components": [
            rect(x, 0, item_w, item_h, items_w, item_h),
            {"type": "Image", "color": "#00000000"},
            {"type": "Button", "onClick": [call(car + "/Items", "WhichBtnClicked", "swipe",
                                                {"ref": path, "component": "Button"})]}],
            "children": [label("Text", key, stretch(10), 26 if i == 0 else 22, INK if i == 0 else DIM)]})
    carousel = {"name": "Carousel", "components": [rect(120, 124, items_w, 190)], "children": [
        {"name": "Pictures", "components": [rect(0, 0, items_w, item_h, items_w, 190)], "children": pictures},
        {"name": "Items", "components": [
            rect(0, 0, items_w, item_h, items_w, 190),
            {"type": "swipe", "colors": ["#262a35", "#4d3a82"], "scrollbar": {"ref": car + "/Scrollbar"},
             "imageContent": {"ref": car + "/Pictures"}}], "children": buttons},
        {"name": "Scrollbar", "components": [
            rect(100, 166, 300, 18, items_w, 190),
            {"type": "Image", "sprite": "rounded", "color": "#2a2e3a"},
            {"type": "Scrollbar", "direction": "leftToRight", "size": 0.5, "handleRect": {"ref": car + "/Scrollbar/Handle"}}],
         "children": [image("Handle", {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
                            "#c9a0ff", "rounded")]},
    ]}
    diffs = (("Easy", "easy", "eas", False, 0, 0, 230), ("Normal", "normal", "norV", True, 1, 0, 230),
             ("Hard", "hard", "hardV", False, 2, 0, 230), ("Extreme", "extreme", "ext", False, 0, 1, 230),
             ("Potion", "potion", "inv", False, 1, 1, 470))
    children = [label("Header", "chooseChapter", rect(0, 76, FRAME_W, 44), 30, DIM), carousel,
                label("DifficultyHeader", "difficulty", rect(0, 322, FRAME_W, 36), 26, DIM)]
    for name, key, op, on, col, row, w in diffs:
        children.append(toggle(name, p + "/" + name, key, rect(10 + col * 245, 364 + row * 60, w, 52), on,
                               tapped=[call("Menu", op)]))
    children.append(button("Back", "back", rect(10, 548, 240, 60), switch(p, M + "/Main")))
    children.append(button("Play", "play", rect(490, 548, 240, 60), [call("Menu", "PlayDiffChap1")], 34, RED))
    return panel("NewGame", children)


def settings_panel():
    p = M + "/Settings"
    children = [header("settings")]
    opts = (("Music", "music", True, [call("Menu", "audioCheck")]), ("Blood", "blood", False, None),
            ("ExtraGraphics", "extraGraphics", False, None), ("Performance", "performance", False, None))
    for i, (name, key, on, tapped) in enumerate(opts):
        children.append(toggle(name, p + "/" + name, key, rect(10, 136 + i * 64, 350, 56), on, tapped=tapped))
    children.append(label("QualityLabel", "quality", rect(390, 136, 140, 40), 24, INK, "left"))
    children.append({"name": "Quality", "components": [
        rect(530, 136, 200, 40), {"type": "Image", "sprite": "rounded", "color": "#2a2e3a"},
        {"type": "Dropdown", "value": 3, "options": [str(k) + " / 6" for k in range(1, 7)],
         "captionText": {"ref": p + "/Quality/Caption", "component": "Label"}}],
        "children": [{"name": "Caption", "components": [stretch(4), {"type": "Label", "text": "4 / 6", "fontSize": 24,
                                                                      "color": "#ffd36b", "raycastTarget": False}]}]})
    children.append(label("LanguageHeader", "language", rect(390, 200, 340, 36), 24, DIM, "left"))
    for i, (field, name, op) in enumerate(LANGUAGES):
        col, row = i % 2, i // 2
        children.append(toggle("Lang" + op, p + "/Lang" + op, None, rect(390 + col * 175, 244 + row * 58, 165, 50), False,
                               size=20, group="language", changed=[call("Menu", "langCheck")], text=name))
    children.append(button("Back", "back", rect(250, 548, 240, 60), switch(p, M + "/Main")))
    return panel("Settings", children)


def figure():
    """A small figure that tries on the cosmetics: body, head, two hats, glasses and four wands."""
    fw, fh = 200, 400
    f = lambda x, y, w, h: rect(x, y, w, h, fw, fh)
    parts = [
        image("Body", f(50, 170, 100, 190), "#3b2f4a", "rounded"),
        image("Head", f(60, 90, 80, 80), "#e0c3a8", "circle"),
        image("EyeLeft", f(80, 120, 12, 12), "#1b1b1b", "circle"),
        image("EyeRight", f(108, 120, 12, 12), "#1b1b1b", "circle"),
        {"name": "Hat1", "active": False, "children": [
            image("Brim", f(45, 86, 110, 12), "#202020"), image("Crown", f(65, 30, 70, 58), "#202020"),
            image("Band", f(65, 74, 70, 10), "#8a1c1c")], "components": [f(0, 0, fw, fh)]},
        {"name": "Hat2", "active": False, "children": [
            image("Brim", f(40, 86, 120, 12), "#4b2a7a"), image("Mid", f(65, 50, 70, 38), "#4b2a7a"),
            image("Top", f(82, 20, 36, 32), "#4b2a7a"), image("Star", f(88, 58, 24, 24), "#ffd36b", "circle")],
         "components": [f(0, 0, fw, fh)]},
        {"name": "Glasses", "active": False, "children": [
            image("Left", f(66, 110, 32, 32), "#2a3a55", "ring"), image("Right", f(102, 110, 32, 32), "#2a3a55", "ring"),
            image("Bridge", f(96, 124, 8, 4), "#2a3a55")], "components": [f(0, 0, fw, fh)]},
    ]
    for name, color in (("WandDefault", "#7a5230"), ("Wand1", "#7fd4ff"), ("Wand2", "#ff5a2a"), ("Wand3", "#ffc93a")):
        parts.append({"name": name, "active": name == "WandDefault", "components": [f(0, 0, fw, fh)], "children": [
            image("Stick", f(160, 190, 10, 120), "#7a5230" if name == "WandDefault" else "#3a2a1a"),
            image("Tip", f(152, 176, 26, 26), color, "circle")]})
    fp = M + "/Shop/Figure"
    toggles = [{"ref": M + "/Shop/Offers/" + o[0] + "/Wear", "component": "Toggle"} for o in OFFERS]
    models = [{"ref": fp + "/" + n} for n in ("Hat1", "Hat2", "Glasses", "Wand1", "Wand2", "Wand3")]
    return {"name": "Figure", "components": [
        rect(10, 130, fw, fh), {"type": "CosmeticPreview", "toggles": toggles, "models": models,
                                "defaultModel": {"ref": fp + "/WandDefault"}, "replacesDefault": toggles[3:]}],
        "children": parts}


def shop_panel():
    p = M + "/Shop"
    cw, ch = 150, 196
    offers = []
    for i, (key, price, buy_id, color) in enumerate(OFFERS):
        col, row = i % 3, i // 3
        op = p + "/Offers/" + key
        offers.append({"name": key, "components": [
            rect(col * (cw + 15), row * (ch + 14), cw, ch, 480, 406),
            {"type": "Image", "sprite": "rounded", "color": "#1b1e26e8"}], "children": [
            label("Name", key, rect(6, 6, cw - 12, 54, cw, ch), 19),
            image("Swatch", rect(45, 64, 60, 36, cw, ch), color, "rounded"),
            {"name": "Price", "components": [rect(20, 106, cw - 40, 30, cw, ch)], "children": [
                image("Coin", rect(0, 2, 26, 26, cw - 40, 30), "#ffd36b", "coin"),
                {"name": "Amount", "components": [rect(30, 0, cw - 70, 30, cw - 40, 30),
                                                  {"type": "Label", "text": str(price), "fontSize": 22, "color": "#ffd36b",
                                                   "align": "left", "raycastTarget": False}]}]},
            {"name": "Buy", "components": [
                rect(15, 142, cw - 30, 44, cw, ch), {"type": "Image", "sprite": "rounded", "color": RED},
                {"type": "Button", "onClick": [call(op + "/Buy", "BuyEvent", "BuyScript")]},
                {"type": "BuyScript", "mainMenu": {"ref": "Menu", "component": "MainMenu"},
                 "toggleItem": {"ref": op + "/Wear"}, "buyID": buy_id, "price": price,
                 "pricegameobject": {"ref": op + "/Price"}, "nomoney": {"ref": p + "/NoMoney"},
                 "friend": {"ref": p + "/Offers"}}],
             "children": [label("Text", "buy", stretch(4), 22)]},
            dict(toggle("Wear", op + "/Wear", "wear", rect(8, 142, cw - 16, 44, cw, ch), False, size=19), active=False),
        ]})
    notice = {"name": "NoMoney", "active": False, "components": [
        rect(230, 200, 500, 240), {"type": "Image", "sprite": "rounded", "color": "#2a1414f0"}], "children": [
        label("Text", "noMoney", rect(20, 20, 460, 130, 500, 240), 24),
        button("Ok", "ok", rect(150, 166, 200, 56, 500, 240),
               [call(p + "/NoMoney", "Hide", "PanelSwitch"), call(p + "/Offers", "Show", "PanelSwitch")])]}
    notice["components"].append({"type": "PanelSwitch"})
    return panel("Shop", [
        header("shop"), figure(),
        {"name": "Offers", "components": [rect(250, 130, 480, 406), {"type": "PanelSwitch"}], "children": offers},
        notice,
        button("Back", "back", rect(250, 548, 240, 60), switch(p, M + "/Main")),
    ])


def canvas():
    menu_root = {"name": "MainMenu", "active": False, "components": [stretch()], "children": [
        {"name": "Frame", "components": [{"type": "RectTransform", "sizeDelta": [FRAME_W, FRAME_H]},
                                         {"type": "Image", "sprite": "rounded", "color": PANEL, "raycastTarget": False}]},
        image("MagicC", rect(8, 8, 56, 56), "#b58cff", "magic_ball"),
        {"name": "Coins", "components": [rect(600, 14, 130, 44)], "children": [
            image("Coin", rect(0, 6, 32, 32, 130, 44), "#ffd36b", "coin"),
            {"name": "Amount", "components": [rect(40, 0, 90, 44, 130, 44),
                                              {"type": "Label", "text": "0", "fontSize": 28, "color": "#ffd36b",
                                               "align": "left", "raycastTarget": False}]}]},
        main_panel(), new_game_panel(), settings_panel(), shop_panel(),
    ]}
    loading = {"name": "Loading", "components": [stretch(), {"type": "Image", "color": "#05060a"}], "children": [
        image("Ball", rect(335, 300, 70, 70), "#b58cff", "magic_ball"),
        label("Text", "loading", rect(170, 390, 400, 50), 30, DIM)]}
    title = {"name": "Title", "components": [rect(70, 10, 520, 60), {"type": "Label", "text": T["title"][0], "fontSize": 36,
                                                                       "color": "#e6e0d6", "raycastTarget": False}, tl("title")]}
    return {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
            "children": [{"name": "Languages", "components": [{"type": "LocalizationManager"}]}, loading, menu_root, title]}


def menu():
    s = M + "/Settings/"
    ng = M + "/NewGame/"
    offers = M + "/Shop/Offers/"
    tog = lambda path: {"ref": path, "component": "Toggle"}
    obj = lambda path: {"ref": path}
    fields = {
        "type": "MainMenu",
        "superG": tog(s + "ExtraGraphics"), "invPoint": tog(ng + "Potion"), "easy": tog(ng + "Easy"),
        "nor": tog(ng + "Normal"), "hard": tog(ng + "Hard"), "extre": tog(ng + "Extreme"),
        "audioTogg": tog(s + "Music"), "SpTogg": tog(s + "Performance"), "bloodHide": tog(s + "Blood"),
        "musicMain": obj("MenuMusic"), "CoinsTxt": {"ref": M + "/Coins/Amount", "component": "Label"},
        "magicC": obj(M + "/MagicC"), "main": obj(M + "/Main"), "newG": obj(M + "/NewGame"),
        "sett": obj(M + "/Settings"), "stores": obj(M + "/Shop"),
        "dropdown": {"ref": s + "Quality", "component": "Dropdown"}, "loading": obj("Canvas/Loading"),
        "mainmenu": obj(M), "localizationManager": {"ref": "Canvas/Languages", "component": "LocalizationManager"},
    }
    for key, *_ in OFFERS:
        fields[key] = tog(offers + key + "/Wear")
    for field, _, op in LANGUAGES:
        fields[field] = tog(s + "Lang" + op)
    return {"name": "Menu", "components": [fields]}


def music():
    return {"name": "MenuMusic", "components": [{"type": "AudioSource", "clip": "sounds/menu_music.wav", "loop": True,
                                                  "playOnAwake": True, "volume": 0.6}]}


def dump(v, ind=0):
    """Objects one key per line, their components one per line; everything else on one line."""
    pad = " " * ind
    one = lambda x: json.dumps(x, ensure_ascii=False)
    if isinstance(v, dict) and ("name" in v or "objects" in v or "template" in v):
        parts = []
        for k, x in v.items():
            if k in ("children", "objects", "components") and isinstance(x, list) and x:
                inner = ",\n".join(pad + "  " + (dump(e, ind + 2) if k != "components" else one(e)) for e in x)
                parts.append(pad + " " + one(k) + ": [\n" + inner + "\n" + pad + " ]")
            else:
                parts.append(pad + " " + one(k) + ": " + one(x))
        return "{\n" + ",\n".join(parts) + "\n" + pad + "}"
    return one(v)


def every_label(root):
    """(path, six texts) of every translated label, and the paths of the objects that start hidden."""
    labels, hidden = [], []

    def walk(o, path):
        for c in o.get("components", []):
            if c["type"] == "TextLanguage":
                labels.append((path, (c["textEng"], c["textRu"], c["textPol"], c["textInd"], c["textUkr"], c["textSpan"])))
        if o.get("active") is False:
            hidden.append(path)
        for i, ch in enumerate(o.get("children", [])):
            walk(ch, path + "/" + ("[" + str(i) + "]" if ch["name"] == "." else ch["name"]))

    walk(root, root["name"])
    return labels, hidden


def language_scenario(root):
    """A tap on the Polish toggle retitles every label of the menu: each hidden panel, notice and
    toggle is shown for the check, since a label follows the language while it is shown."""
    labels, hidden = every_label(root)
    polish = 2
    steps = [{"seconds": 2.1},
             {"press": M + "/Main/Settings"},
             {"press": M + "/Settings/LangZh"},
             {"expect_pref": "Language", "equals": "Polski"},
             {"expect": M + "/Settings/LangZh", "component": "Toggle", "field": "isOn", "equals": True},
             {"expect": M + "/Settings/LangEng", "component": "Toggle", "field": "isOn", "equals": False}]
    for path in hidden + ["Canvas/Loading", M + "/Main"]:
        steps.append({"set": path, "component": "Object", "field": "active", "value": True})
    steps.append({"frames": 1})
    for path, texts in labels:
        steps.append({"expect_text": path, "equals": texts[polish]})
    return {"//": "Written by scripts/gen_menu.py: " + language_scenario.__doc__.replace("\n    ", " "),
            "scene": "Menu", "steps": steps}


def main():
    with open(SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    kept = [o for o in scene["objects"] if o.get("name") not in OWNED]
    scene["//"] = ("The main menu: a dark room with the house seen through a window, behind the loading panel, "
                   "the main panel, the new game, settings and shop panels and the coin balance. The panels, the "
                   "menu and its music are written by scripts/gen_menu.py; the room is edited here.")
    scene["objects"] = kept + [music(), menu(), canvas()]
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(dump(scene) + "\n")
    print("wrote", os.path.relpath(SCENE))
    with open(SCENARIO, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(" " + json.dumps(k) + ": " + (json.dumps(v, ensure_ascii=False) if k != "steps" else
                "[\n" + ",\n".join("  " + json.dumps(x, ensure_ascii=False) for x in v) + "\n ]")
                for k, v in language_scenario(scene["objects"][-1]).items()) + "\n}\n")
    print("wrote", os.path.relpath(SCENARIO))


if __name__ == "__main__":
    main()
