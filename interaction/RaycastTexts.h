/*
 * Holds the wording of the prompts and messages as compile-time constants, so showing a text costs
 * a lookup and no setup at run time. Raycast hands one six-language set to showMessage, which lets
 * lang::choose pick the entry for the current language and copies it to the screen. The views
 * point at string literals, which live as long as the program, so a set can be passed on or kept
 * freely. The lines of a dialog spot are not stored here: Raycast::Use builds a set of the same
 * type from the DialogTrigger in sight.
 */
#pragma once
// Every text that the look targeting and the Use action show, six languages per text in the order
// Eng, Ru, Polski, Ind, Ukr, Span (chosen by lang::choose).
#include "game/Language.h"

#include <string_view>

namespace raycast_texts {

using Texts = lang::Texts<std::string_view>;

// Prompts, by the tag of what is in sight.
inline constexpr Texts padlock = {"Padlock", "Замок", "Kłódka", "Gembok", "Навісний замок", "Candado"};
inline constexpr Texts item = {"Subject", "Предмет", "Rzecz", "Subjek", "Предмет", "Sujeto"};
// Six equal entries keep this a normal set that goes through lang::choose. A language code outside
// the six therefore finds nothing here, unlike unknownPotion, which needs no choice.
inline constexpr Texts dialog = {"???", "???", "???", "???", "???", "???"};
inline constexpr Texts plita = {"Kitchen stove", "Кухонная плита", "Kuchenka", "Kompor", "Кухонна плита", "Estufa de cocina"};
inline constexpr Texts coins = {"Magic coins", "Магические монеты", "Magiczne monety", "Koin ajaib", "Чарівні монети",
                                "Monedas magicas"};
inline constexpr Texts magicBall = {"Magic ball", "Магический шар", "Magiczna kula", "Bola ajaib", "Чарівна куля",
                                    "Bola mágica"};
inline constexpr Texts planks = {"Planks", "Доски", "Deski", "Papan", "Дошки", "tablones"};
inline constexpr Texts vent = {"Ventilation", "Вентиляция", "Wentylacja", "Ventilasi", "Вентиляція", "Ventilación"};
inline constexpr Texts cartReader = {"Cart reader", "Читатель карточек", "Czytnik kart", "Pembaca kartu", "Читач карток",
                                     "Lector de tarjetas"};
inline constexpr Texts door = {"Door", "Дверь", "Drzwi", "Pintu", "Двері", "Puerta"};
inline constexpr Texts push = {"push", "Толкнуть", "Popchnąć", "Dorongan", "Поштовх", "Empujar"};
inline constexpr Texts ground = {"Ground", "Земля", "Grunt", "Tanah", "Земля", "Terrestre"};
inline constexpr Texts button = {"Button", "Кнопка", "Przycisk", "Tombol", "Кнопка", "Botón"};
// The strength potion and the final potion: this text whatever the language code, even one
// outside the six.
inline constexpr std::string_view unknownPotion = "???";

// Messages.
inline constexpr Texts needShovel = {
    "I think I need a shovel to dig this out", "Я думаю, мне нужна лопата, чтобы выкопать это",
    "Myślę, że potrzebuję łopaty, żeby to wykopać", "Saya pikir saya perlu sekop untuk menggali ini",
    "Я думаю, мені потрібна лопата, щоб викопати це", "Creo que necesito una pala para desenterrar esto."};
// Shared by two paths: Raycast::Use shows it for the main door while the padlock is not open, and
// Raycast::TextDoorLock for a door that also plays its locked animation.
inline constexpr Texts doorLocked = {"Door Locked", "Дверь заперта", "Drzwi są zamknięte", "Pintu Terkunci",
                                     "Двері замкнені", "Puerta cerrada"};
inline constexpr Texts needKey = {"I need a key", "Мне нужен ключ", "Potrzebuję klucza", "Saya butuh kunci",
                                  "Мені потрібен ключ", "Necesito una llave"};
inline constexpr Texts needCard = {"I need a card", "Мне нужна карточка", "Potrzebuję karty", "Saya butuh kartu",
                                   "Мені потрібна картка", "Necesito una tarjeta"};
inline constexpr Texts needHammer = {"I need a hammer", "Мне нужен молоток", "Potrzebuję młotka", "Aku butuh palu",
                                     "Мені потрібен молоток", "Yo necesito un martillo"};
// The wording leaves out the amount. Raycast::Use shows it while the count is below 5, so that
// limit can change without touching the six entries.
inline constexpr Texts needMoreMagicBalls = {
    "I need more magic balls", "Мне нужно больше магический шаров", "Potrzebuję więcej magicznych kul",
    "Saya membutuhkan lebih banyak bola ajaib", "Мені потрібно більше чарівних кульок", "Necesito más bolas mágicas"};
// Shown by Raycast::CutFruit, which is an operation of its own and not a branch of Use.
inline constexpr Texts needKnife = {"I need a knife to cut it", "Мне нужен нож чтобы по-резать это",
                                    "Potrzebuję noża, żeby to pociąć", "Aku butuh pisau untuk memotongnya",
                                    "Мені потрібен ніж, щоб його розрізати", "Necesito un cuchillo para cortarlo."};
// The amount is written into all six entries, so a different minimum needs new wording in each of
// them.
inline constexpr Texts needOneMagicBall = {
    "I need at least 1 magic ball", "Мне нужен хотя бы 1 магический шар", "Potrzebuję co najmniej 1 magicznej kuli",
    "Saya membutuhkan setidaknya 1 bola ajaib", "Мені потрібна хоча б 1 магічна куля", "Necesito al menos 1 bola mágica"};
// The minute is plain wording and is not derived from a timer: a changed waiting time has to be
// changed here as well.
inline constexpr Texts readyInAMinute = {
    "The magic ingredient will be ready in a minute", "Волшебный ингредиент будет готов через минуту",
    "Magiczny składnik będzie gotowy za minutę", "Bahan ajaib akan siap dalam satu menit",
    "Чарівний інгредієнт буде готовий через хвилину", "El ingrediente mágico estará listo en un minuto."};
inline constexpr Texts notEnoughIngredients = {"Not enough ingredients", "Недостаточно ингредиентов", "Za mało składników",
                                               "Bahan tidak cukup", "Недостатньо інгредієнтів",
                                               "No hay suficientes ingredientes"};
// Shown by Raycast::ChangeLight once all five switch flags are set.
inline constexpr Texts basementOpen = {"Basement door open!", "Дверь в подвал открыта!", "Otwarte drzwi do piwnicy!",
                                       "Pintu ruang bawah tanah terbuka!", "Відчинені двері підвалу!",
                                       "Puerta del sótano abierto!"};

}  // namespace raycast_texts
