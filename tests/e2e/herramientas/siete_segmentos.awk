# The digits a seven-segment display shows, from ImageMagick's txt: listing of a grey picture
# of it (convert PICTURE -colorspace Gray -depth 8 txt:-): every digit is drawn whole, its unlit
# segments dim, so the columns with anything lit or dim give each digit's box (narrower runs,
# the colons, are left out); each segment is lit when a pixel near its middle is bright.
# Prints the digits, or "?" and the segments of one it does not know (status 1).
BEGIN { FS = "[,: ()]+" }
NR > 1 { g[$1, $2] = $4 + 0; if ($1 > W) W = $1; if ($2 > H) H = $2 }
function brillo(x0, y0, x1, y1,   x, y, m) {
    m = 0
    for (x = x0; x <= x1; x++) for (y = y0; y <= y1; y++) if (g[x, y] > m) m = g[x, y]
    return m > 140 ? 1 : 0
}
END {
    split("1111110 0110000 1101101 1111001 0110011 1011011 1011111 1110000 1111111 1111011", T, " ")
    for (i = 1; i <= 10; i++) D[T[i]] = i - 1
    D["0011111"] = 6; D["1110010"] = 7; D["1110011"] = 9
    n = 0; dentro = 0
    for (x = 0; x <= W + 1; x++) {
        algo = 0
        for (y = 0; y <= H; y++) if (g[x, y] > 30) { algo = 1; break }
        if (algo && !dentro) { ini = x; dentro = 1 }
        if (!algo && dentro) { dentro = 0; if (x - ini >= 6) { n++; X0[n] = ini; X1[n] = x - 1 } }
    }
    s = ""
    for (k = 1; k <= n; k++) {
        y0 = H; y1 = 0
        for (x = X0[k]; x <= X1[k]; x++) for (y = 0; y <= H; y++) if (g[x, y] > 30) { if (y < y0) y0 = y; if (y > y1) y1 = y }
        xm = int((X0[k] + X1[k]) / 2); ym = int((y0 + y1) / 2); ya = int(y0 + (y1 - y0) / 4); yb = int(y0 + 3 * (y1 - y0) / 4)
        c = brillo(xm - 1, y0, xm + 1, y0 + 1) brillo(X1[k] - 1, ya - 1, X1[k], ya + 1) brillo(X1[k] - 1, yb - 1, X1[k], yb + 1) \
            brillo(xm - 1, y1 - 1, xm + 1, y1) brillo(X0[k], yb - 1, X0[k] + 1, yb + 1) brillo(X0[k], ya - 1, X0[k] + 1, ya + 1) \
            brillo(xm - 1, ym - 1, xm + 1, ym + 1)
        if (!(c in D)) { print "?" c; exit 1 }
        s = s D[c]
    }
    print s
}
