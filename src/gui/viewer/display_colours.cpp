/*
 * Builds the element-to-colour table once, on the first call, from a constant list of colour
 * groups, each naming its elements in one blank-separated string. Later calls return the same
 * table. get_element_colour looks a name up there and falls back to UNKNOWN_ELEMENT_COLOUR. The
 * table is a function-local static, which C++11 initialises once, even when threads call at the
 * same time.
 */
#include "gui/viewer/display_colours.hpp"

#include <sstream>

namespace morphalyst::gui {

const std::unordered_map<std::string, Colour>& DICT_ELEMENT_COLORS() {
    // The lambda is called at once, and the map it returns initialises the static table.
    static const auto table = [] {
        // Colour -> the elements that take it, separated by blanks.
        struct Group {
            Colour colour;
            const char* elements;
        };
        // Elements that share a colour share one row: "Li Ca In Zn" gives four keys, each with
        // 0xbbbbbb.
        static constexpr Group groups[] = {
            {0xffffcc, "Aux"},
            {0x990099, "Vor"},
            {0xffffff, "Cell"},
            {0xeeeeff, "H"},
            {0xffeeee, "D"},
            {0xeeffee, "T"},
            {0xbbbbbb, "Li Ca In Zn"},
            {0xaaaaaa, "Na"},
            {0xaa99aa, "K"},
            {0xaaaa99, "Rb Sr"},
            {0xaaaa88, "Cs"},
            {0x999988, "Fr Cd"},
            {0xbbbbcc, "Be Al"},
            {0xcccccc, "Mg Zr"},
            {0x666655, "Ba"},
            {0x555544, "Ra"},
            {0x666622, "B"},
            {0x333333, "C"},
            {0x77dd55, "N"},
            {0xff4444, "O"},
            {0xbbdd88, "F"},
            {0x22dddd, "Si"},
            {0xbb2288, "P"},
            {0xffdd77, "S"},
            {0xcceeaa, "Cl"},
            {0x779988, "Ga"},
            {0x119999, "Ge"},
            {0x557755, "As"},
            {0xbb9955, "Se"},
            {0x996644, "Br"},
            {0xaabbbb, "Sn"},
            {0x885566, "Sb"},
            {0x9922bb, "I"},
            {0x888888, "Tl"},
            {0x556666, "Pb"},
            {0x556655, "Bi"},
            {0x77cc77, "Cr"},
            {0x993399, "Mn"},
            {0xbb9988, "Fe"},
            {0x9999dd, "Co"},
            {0x77bb99, "Ni"},
            {0xeeaa99, "Cu"},
            {0x99ff99, "At Am Cm Bk Cf Es Fm Md No Lr Rf Db Sg Bh Hs Mt Ds Rg Cn"},
            {0xeeeeee, "He Ne Ar Kr Xe"},
            {0x99bb99, "Rn"},
            {0x999999, "Sc Y La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Nb Ta Mo W"},
            {0x99cc99, "Ac Th Pa U Tc"},
            {0x99aaaa, "Np"},
            {0xbb9999, "Pu"},
            {0xbbbbdd, "Ti"},
            {0xccaaaa, "V"},
            {0xccccdd, "Re Ru Os Rh Ir Pd Pt"},
            {0xdddddd, "Ag Hg"},
            {0xeecc00, "Au"},
        };
        std::unordered_map<std::string, Colour> colours;
        for (const Group& group : groups) {
            // Reading with >> splits on any whitespace, so doubled blanks give no empty names.
            std::istringstream elements(group.elements);
            // emplace keeps the first entry, so a name listed under two groups takes the colour of
            // the earlier group.
            for (std::string element; elements >> element;) colours.emplace(element, group.colour);
        }
        return colours;
    }();
    return table;
}

Colour get_element_colour(const std::string& element) {
    const auto& table = DICT_ELEMENT_COLORS();
    // The lookup is exact and case-sensitive, so "fe" is not "Fe" and falls back to grey.
    const auto it = table.find(element);
    return it == table.end() ? UNKNOWN_ELEMENT_COLOUR : it->second;
}

}  // namespace morphalyst::gui
