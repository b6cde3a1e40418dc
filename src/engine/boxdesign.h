#pragma once

// How a model's box is built: its outer or inner size (two sides fixed, or a ratio of the three),
// the thickness of each wall, what else takes volume inside it (braces), how the panels are
// joined, the stock sheets they are cut from, and where the driver sits on the baffle. The file
// keys are given beside each field; lengths are millimetres.
struct BoxDesign
{
    // Which side follows from the volume: all three from a ratio, or the one not fixed.
    enum Fit : int { FitRatio = 0, FreeDepth = 1, FreeHeight = 2, FreeWidth = 3 };
    // Width : height : depth of the ratio presets (the user ratio takes ratioW/H/D).
    enum Ratio : int { Ratio126_159 = 0, Golden = 1, Cube = 2, UserRatio = 3 };
    // How the three pairs of panels overlap, outermost pair first: the first pair runs the full
    // outer size, the second sits between the first, the third between both.
    enum Joint : int {
        TopSidesBaffle = 0, // baffle and back between the sides, sides between top and bottom
        TopBaffleSides = 1,
        SidesTopBaffle = 2,
        SidesBaffleTop = 3,
        BaffleTopSides = 4,
        BaffleSidesTop = 5
    };
    enum Braces : int { NoBraces = 0, BraceBars = 1, BracePercent = 2 };

    bool outerDims = true;    // "boxOuterDims": the fixed sides and the ratio are outer sizes
    int fit = FitRatio;       // "boxFit"
    int ratio = Ratio126_159; // "boxRatio"
    double ratioW = 1.0;      // "boxRatioW", "boxRatioH", "boxRatioD": a user ratio
    double ratioH = 1.0;
    double ratioD = 1.0;
    double width_mm = 0.0; // "boxWidth_mm", "boxHeight_mm", "boxDepth_mm": the fixed sides
    double height_mm = 0.0;
    double depth_mm = 0.0;

    double baffleThick_mm = 18.0;    // "baffleThick_mm": one layer of the baffle
    int baffleLayers = 1;            // "baffleLayers": 2 for a doubled baffle
    double backThick_mm = 18.0;      // "backThick_mm"
    double sideThick_mm = 18.0;      // "sideThick_mm": left and right
    double topBottomThick_mm = 18.0; // "topBottomThick_mm"
    double dividerThick_mm = 18.0;   // "dividerThick_mm": between a bandpass box's chambers

    int braces = NoBraces;     // "braceMode"
    int braceCount = 0;        // "braceCount": bars across the inner width
    double braceWidth_mm = 40; // "braceWidth_mm", "braceThick_mm": the bars' cross-section
    double braceThick_mm = 18;
    double bracePercent = 0; // "bracePercent": share of the gross inner volume

    int joint = TopSidesBaffle; // "boxJoint"

    double sheetWidth_mm = 2440.0; // "sheetWidth_mm", "sheetHeight_mm": stock sheet size
    double sheetHeight_mm = 1220.0;
    double kerf_mm = 3.2; // "kerf_mm": width of the saw cut

    // "driverX_mm", "driverY_mm": centre of the (top) driver on the baffle's front, from its
    // outer left and bottom edges; 0 places it automatically.
    double driverX_mm = 0.0;
    double driverY_mm = 0.0;

    double bandTop_Hz = 0.0;       // "bandTop_Hz": upper end of the driver's use (crossover);
                                   // 0 = where the cone's circumference is one wavelength
    double listenDistance_m = 2.0; // "listenDistance_m": for the baffle's diffraction

    // An open baffle's frame (written only for open-baffle models): a flat board, an H-frame
    // (wings on the left and right edges reaching forward and back) or a U-frame (wings reaching
    // back only).
    enum Frame : int { FlatBaffle = 0, HFrame = 1, UFrame = 2 };
    int baffleFrame = FlatBaffle; // "baffleFrame"
    double wingDepth_mm = 0.0;    // "wingDepth_mm": how far each wing reaches from the baffle

    bool operator==(const BoxDesign &) const = default;
};
