#pragma once
// Where the settings dialog's and the key capture window's fields sit, in client pixels from the
// top left. The end-to-end test clicks by these numbers
// (tests/settings_dialog/settings_dialog_e2e.py).

namespace bw {

struct Rect {
    float x, y, w, h;
};

struct Layout {
    int cfgWidth = 648,
        cfgHeight = 248;  // the settings dialog's client area (wide enough for the keys)
    int defineWidth = 224, defineHeight = 118;  // the key capture window's client area
    float fontPx = 13;                          // DejaVu Sans for the dialog's text
    float framePadX = 4, framePadY = 2;  // a list or button row is fontPx + 2 * framePadY high
    float inset = 8;                     // from a group's frame to its controls

    Rect graphics{6, 4, 238, 100};
    float resLabelY = 20, resBoxY = 38, textureY = 60, textureListX = 114, antiAliasY = 82;

    Rect bling{6, 108, 238, 92};
    float musicY = 122, soundFxY = 142, announcersY = 176;  // the sound box takes two lines

    Rect input{250, 4, 392, 196};
    float inputFirstRowY = 22, inputRowPitch = 19;
    float mouseListX = 344, mouseListW = 104;
    float defineX = 454, defineW = 50;
    float keyNameX = 510;  // the action's key in words, to the group's right edge
    float InputRowY(int row) const {
        return inputFirstRowY + inputRowPitch * static_cast<float>(row);
    }

    Rect saveButton{320, 212, 108, 26};
    Rect exitButton{434, 212, 78, 26};
    Rect pageButton{518, 212, 124, 26};  // "Options >>" / "<< Back": the other page
    // A refused save's reason, beside the buttons, wrapped to errorText.w: the dialog grows
    // down for lines the usual height (errorText.h) cannot hold, up to mostCfgHeight, past
    // which the reason scrolls.
    Rect errorText{6, 206, 306, 36};
    float errorBottomMargin = 6;
    int mostCfgHeight = 480;
    int CfgHeightForError(float errorTextHeight) const {
        const float needed = errorText.y + errorTextHeight + errorBottomMargin;
        if (needed <= static_cast<float>(cfgHeight)) return cfgHeight;
        if (needed >= static_cast<float>(mostCfgHeight)) return mostCfgHeight;
        return static_cast<int>(needed + 0.999f);
    }

    // The options page (options.ini).
    Rect volumes{6, 4, 318, 100};
    float volumeFirstRowY = 24, volumeRowPitch = 24, volumeSliderX = 100;
    float VolumeRowY(int row) const {
        return volumeFirstRowY + volumeRowPitch * static_cast<float>(row);
    }
    Rect coins{6, 108, 318, 92};
    float freePlayY = 126, coinsPerCreditY = 152, coinsListX = 134, coinsListW = 56;
    Rect cabinet{330, 4, 312, 196};
    float attractSoundsY = 22, visualBellY = 44, captionsY = 66;
    float serviceLabelY = 100, serviceRowY = 122, serviceDefineX = 338, serviceNameX = 394;

    float capturedY = 14;     // the captured key's text, centred across the window
    float label1WordsY = 62;  // the captured input in words, under Captured
};

inline constexpr Layout kLayout{};

}  // namespace bw
